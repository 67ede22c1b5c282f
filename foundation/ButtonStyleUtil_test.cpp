/*
 * Checks the shared button looks and the version-dependent screen styles against the fixture's
 * simulated platform. Each coloured style gets a list with a null entry in it, so the button after
 * that entry shows that styling stops at the first absent button. The picker, two-colour and
 * pressed-grey styles, the navigation-bar back buttons and the half turn come next. Then the
 * CompatibilityUtil switches run under five system versions, and last the search for the screen
 * the user is looking at. SetUp registers every named picture the styles look up before any test
 * body runs.
 */
#include "foundation/ButtonStyleUtil.h"

#include <gtest/gtest.h>

#include "foundation/CompatibilityUtil.h"
#include "platform/device/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class ButtonStyleUtilTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    // Every named picture is 21 by 9 points, so the expected cap insets of 4 and 10 come from
    // halving the height and width and keeping whole points (9/2 gives 4, 21/2 gives 10).
    for (const char* n :
         {"btn_login_blue01_normal", "btn_login_blue01_sel", "btn_blue02_normal", "btn_blue02_sel",
          "btn_red01_normal", "btn_login_white02_normal", "btn_login_white02_sel",
          "btn_orange40_normal", "btn_orange40_sel", "btn_yellow50_normal", "btn_yellow50_sel",
          "btn_ktqmr", "btn_ktqmr_sel", "nav_back", "nav_back_sel"})
      ui::Image::registerNamed(n, {21, 9});
  }
};

TEST_F(ButtonStyleUtilTest, ColouredStyles) {
  using Fn = void (*)(const ButtonStyleUtil::Buttons&);
  // One row per coloured style: the setter, the expected title colour text and system font size,
  // and the picture names expected for the normal and highlighted backgrounds.
  struct Case {
    Fn fn;
    std::string color;
    double font;
    std::string normal, pressed;
  };
  // The red style expects its normal picture for the pressed state too, so it has no separate
  // pressed look.
  const Case cases[] = {
      {ButtonStyleUtil::setLoginBtnButtonStyle, "#FFFFFF", 17, "btn_login_blue01_normal",
       "btn_login_blue01_sel"},
      {ButtonStyleUtil::setStepBtnButtonStyle, "#FFFFFF", 17, "btn_blue02_normal",
       "btn_blue02_sel"},
      {ButtonStyleUtil::setRedBtnButtonStyle, "#FFFFFF", 17, "btn_red01_normal",
       "btn_red01_normal"},
      {ButtonStyleUtil::setSearchSchoolBtnButtonStyle, "#8E8E8E", 14, "btn_login_white02_normal",
       "btn_login_white02_sel"},
      {ButtonStyleUtil::setButtonStyle3, "#FFFFFF", 15, "btn_orange40_normal", "btn_orange40_sel"},
      {ButtonStyleUtil::setButtonStyle4, "#FFFFFF", 15, "btn_yellow50_normal", "btn_yellow50_sel"},
      {ButtonStyleUtil::setOpenBtnButtonStyle, "#03A9F5", 15, "btn_ktqmr", "btn_ktqmr_sel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.normal);
    // after sits behind the null entry, so it must keep the default corner radius of 0.
    auto a = ui::Button::make(), b = ui::Button::make(), after = ui::Button::make();
    c.fn({a, b, nullptr, after});
    for (auto& btn : {a, b}) {
      EXPECT_EQ(btn->layer().cornerRadius, 4);
      EXPECT_TRUE(btn->clipsToBounds());
      EXPECT_EQ(btn->currentTitleColor()->toString(), c.color);
      EXPECT_EQ(btn->titleLabel().font, ui::Font::system(c.font));
      auto n = btn->backgroundImage(ui::ControlState::Normal);
      auto p = btn->backgroundImage(ui::ControlState::Highlighted);
      ASSERT_TRUE(n && p);
      EXPECT_EQ(n->name(), c.normal);
      EXPECT_EQ(p->name(), c.pressed);
      EXPECT_EQ(n->capInsets(), (ui::EdgeInsets{4, 10, 4, 10}));  // half, whole points
    }
    EXPECT_EQ(after->layer().cornerRadius, 0);  // past the list's end
    auto untouched = ui::Button::make();
    // A list that starts with null leaves every button after it unstyled.
    c.fn({nullptr, untouched});
    EXPECT_EQ(untouched->layer().cornerRadius, 0);
  }
}

TEST_F(ButtonStyleUtilTest, PickerBarTwoColourAndPressedGrey) {
  auto b = ui::Button::make();
  ButtonStyleUtil::setPickerBarButtonStyle({b});
  EXPECT_EQ(*b->backgroundColor(), ui::Color::white());
  // Highlighting the button is how the pressed title colour is read back through
  // currentTitleColor; it is switched off again before the next checks.
  b->setHighlighted(true);
  EXPECT_EQ(b->currentTitleColor()->toString(), "#157EFB66");
  b->setHighlighted(false);

  auto two = ui::Button::make({0, 0, 60, 20});
  ButtonStyleUtil::setButtonStyle2(ui::Color::red(), ui::Color::blue(), {two});
  EXPECT_EQ(two->layer().cornerRadius, 3);
  EXPECT_EQ(two->titleLabel().font, ui::Font::system(11));
  // The first pixel of each background holds the colour passed in, fully opaque: red for the
  // normal state, blue for the pressed state.
  EXPECT_EQ(two->backgroundImage(ui::ControlState::Normal)->pixel(0, 0),
            (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(two->backgroundImage(ui::ControlState::Highlighted)->pixel(0, 0),
            (std::array<uint8_t, 4>{0, 0, 255, 255}));

  // Two buttons of different sizes: the grey picture takes the first button's size only, and both
  // buttons share the same picture object.
  auto big = ui::Button::make({0, 0, 120, 44}), small = ui::Button::make({0, 0, 30, 30});
  ButtonStyleUtil::setPressImgToButton({big, small});
  auto grey = big->backgroundImage(ui::ControlState::Highlighted);
  ASSERT_TRUE(grey);
  EXPECT_EQ(small->backgroundImage(ui::ControlState::Highlighted), grey);
  EXPECT_EQ(grey->size(), (ui::Size{120, 44}));
  EXPECT_EQ(grey->pixel(5, 5), (std::array<uint8_t, 4>{0xd9, 0xd9, 0xd9, 255}));
}

TEST_F(ButtonStyleUtilTest, BackButtons) {
  auto vc = std::make_shared<ui::ViewController>();
  auto back = ButtonStyleUtil::addBackButton(vc);
  EXPECT_EQ(back->frame(), (ui::Rect{0, 0, 30, 40}));
  EXPECT_EQ(back->image(ui::ControlState::Highlighted)->name(), "nav_back_sel");
  // -32 is the image inset that setCustomBackButtonStyle gives outside version 6, which is what
  // the fixture's default version yields here.
  EXPECT_EQ(back->imageEdgeInsets, (ui::EdgeInsets{0, -32, 0, 0}));
  EXPECT_EQ(vc->navigationItem().leftBarButtonItem()->customView, back);
  EXPECT_EQ(back->actionCount(ui::ControlEvent::TouchUpInside), 0u);

  auto text = ButtonStyleUtil::addBackButtonWithText(vc);
  EXPECT_EQ(text->frame(), (ui::Rect{0, 0, 50, 40}));
  EXPECT_EQ(text->currentTitle(), "返回");
  EXPECT_EQ(text->titleEdgeInsets, (ui::EdgeInsets{0, -24, 0, 0}));
  EXPECT_EQ(text->imageEdgeInsets, (ui::EdgeInsets{0, -26, 0, 0}));
  // A second back button replaces the left item rather than adding one, so the list still holds a
  // single item.
  EXPECT_EQ(vc->navigationItem().leftItems.size(), 1u);

  auto items = ButtonStyleUtil::addBackAndCloseButton(vc);
  ASSERT_EQ(items.size(), 2u);
  // The returned items are the same list that was set as the left items.
  EXPECT_EQ(vc->navigationItem().leftItems, items);
  auto b = std::dynamic_pointer_cast<ui::Button>(items[0]->customView);
  auto c = std::dynamic_pointer_cast<ui::Button>(items[1]->customView);
  ASSERT_TRUE(b && c);
  EXPECT_EQ(b->titleEdgeInsets, (ui::EdgeInsets{0, -26, 0, 0}));
  // The close button starts at x 50, just after the 50-point-wide back button with text, and it
  // carries a title but no image.
  EXPECT_EQ(c->frame(), (ui::Rect{50, 0, 35, 40}));
  EXPECT_EQ(c->currentTitle(), "关闭");
  EXPECT_EQ(c->titleEdgeInsets, (ui::EdgeInsets{0, -30, 0, 0}));
  EXPECT_FALSE(c->currentImage());
}

TEST_F(ButtonStyleUtilTest, HalfTurnRestartsOnlyWhenInterruptedByOthers) {
  auto v = ui::View::make(ui::Rect{0, 0, 10, 10});
  ButtonStyleUtil::rotate180(v, 0.5);
  EXPECT_NEAR(std::abs(v->transform().angle()), 3.141593, 1e-5);
  ui::View::animate(0.2, [&] { v->setAlpha(0.5); });  // another property: no interruption
  size_t before = ui::Animator::shared().records().size();
  ui::View::animate(0.2, [&] { v->setTransform(ui::AffineTransform::identity()); });
  // The interrupted turn started again from the new transform.
  EXPECT_EQ(ui::Animator::shared().records().size(), before + 2);
  EXPECT_NEAR(std::abs(v->transform().angle()), 3.141593, 1e-5);
  // After one second of loop time the 0.5-second turn and the 0.2-second animations have all
  // finished, so nothing is still running.
  advance(1);
  EXPECT_EQ(ui::Animator::shared().runningCount(), 0u);
}

class CompatibilityUtilTest : public test::Fixture {};

TEST_F(CompatibilityUtilTest, VersionDependentStyles) {
  struct Case {
    std::string version;
    bool v6;
  };
  // Only 6.1 lies in [6, 7); 5.1 takes the newer settings because isVersion6 checks a range, not
  // "below 7".
  for (Case c : {Case{"6.1", true}, Case{"7.1.2", false}, Case{"8.0", false}, Case{"9.0", false},
                 Case{"5.1", false}}) {
    SCOPED_TRACE(c.version);
    platform::Device::current().systemVersion = c.version;
    EXPECT_EQ(CompatibilityUtil::isVersion6(), c.v6);
    auto button = ui::Button::make();
    CompatibilityUtil::setCustomBackButtonStyle(*button);
    EXPECT_EQ(button->imageEdgeInsets,
              (c.v6 ? ui::EdgeInsets{0, -4, 0, 0} : ui::EdgeInsets{0, -32, 0, 0}));

    ui::TableView table({0, 0, 320, 400});
    CompatibilityUtil::setTableViewStyle(table);
    EXPECT_EQ(table.separatorInset, (c.v6 ? ui::EdgeInsets{0, 15, 0, 0} : ui::EdgeInsets{}));
    EXPECT_EQ(table.sectionIndexBackgroundColor.has_value(), !c.v6);

    ui::TextView text({0, 0, 200, 100});
    ui::Label label;
    CompatibilityUtil::setTextViewPlaceholderStyle(label, text);
    // The placeholder is 16 points narrower than the 200-point text view: 184 wide, starting at x
    // 8.
    EXPECT_EQ(label.frame(), c.v6 ? ui::Rect(8, 8, 184, 20) : ui::Rect(8, 7, 184, 20));
    EXPECT_EQ(text.textContainerInset,
              (c.v6 ? ui::EdgeInsets{8, 0, 8, 0} : ui::EdgeInsets{8, 5, 5, 5}));

    auto nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    CompatibilityUtil::setNavigationControllerStyle(*nav);
    EXPECT_EQ(nav->navigationBar()->clipsToBounds(), c.v6);

    ui::TabBarItem item;
    CompatibilityUtil::setTabBarItem(item, "tab_home", "tab_home_sel");
    EXPECT_EQ(item.image, "tab_home");
    EXPECT_EQ(item.renderingMode,
              c.v6 ? ui::RenderingMode::AlwaysOriginal : ui::RenderingMode::Automatic);
    EXPECT_EQ(item.selectedRenderingMode, ui::RenderingMode::AlwaysOriginal);
  }
}

TEST_F(CompatibilityUtilTest, CurrentScreenLooksBehindHigherWindows) {
  auto screen = std::make_shared<ui::ViewController>();
  auto main = ui::Window::make();
  main->setRootViewController(screen);
  main->makeKeyAndVisible();
  EXPECT_EQ(CompatibilityUtil::getCurrentViewController(), screen);

  auto alertRoot = std::make_shared<ui::ViewController>();
  auto alert = ui::Window::make();
  alert->setWindowLevel(ui::WindowLevel::Alert);
  alert->setRootViewController(alertRoot);
  alert->makeKeyAndVisible();
  // The alert-level window is key, but it is passed over for the frontmost normal-level window,
  // which is still main.
  EXPECT_EQ(CompatibilityUtil::getCurrentViewController(), screen);

  // A window whose first subview is no screen's view: its root screen.
  auto plainRoot = std::make_shared<ui::ViewController>();
  auto plain = ui::Window::make();
  plain->addSubview(ui::View::make());
  plain->setRootViewController(plainRoot);
  plain->makeKeyAndVisible();
  // The plain window is key and at the normal level itself, so it is chosen over main; its bare
  // first subview has no screen, so its root screen is returned.
  EXPECT_EQ(CompatibilityUtil::getCurrentViewController(), plainRoot);
}

}  // namespace
}  // namespace ql
