/*
 * Checks StyleUtil, and the navigation and main-bar styling helpers, by building views, buttons
 * and bars and comparing their frames, colours, insets and items. Several tests write the platform
 * device profile (model, screen width and height, scale), and the screen bounds, idiom and scale
 * read by the code under test then follow those values. Frame cases each start from a fresh view
 * at {10, 20, 100, 50}, so one setter's result cannot carry into the next case. Table-driven tests
 * use SCOPED_TRACE so that a failure names its row.
 */
#include "foundation/StyleUtil.h"

#include <gtest/gtest.h>

#include "foundation/MainUIStyleMng.h"
#include "foundation/NavigationStyleUtil.h"
#include "platform/device/Device.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

// Every test below runs on this fixture. It adds no members of its own.
class StyleUtilTest : public test::Fixture {};

TEST_F(StyleUtilTest, FrameSettersKeepMinusOne) {
  using V = const ui::View::Ptr&;
  struct Case {
    std::function<void(V)> set;
    ui::Rect want;
  };
  const Case cases[] = {
      {[](V v) { StyleUtil::setViewWidth(v, 80); }, {10, 20, 80, 50}},
      {[](V v) { StyleUtil::setViewFrame(v, -1, 5, -1, -1); }, {10, 5, 100, 50}},
      {[](V v) { StyleUtil::setViewFrame(v, 1, 2, 3, 4); }, {1, 2, 3, 4}},
      {[](V v) { StyleUtil::setViewLeft(v, 0); }, {0, 20, 100, 50}},
      {[](V v) { StyleUtil::setViewTop(v, 7); }, {10, 7, 100, 50}},
      {[](V v) { StyleUtil::setViewHeight(v, 9); }, {10, 20, 100, 9}},
      {[](V v) { StyleUtil::setViewOrigin(v, -1, 3); }, {10, 3, 100, 50}},
      {[](V v) { StyleUtil::setViewSize(v, 30, -1); }, {10, 20, 30, 50}},
      {[](V v) { StyleUtil::setViewFrame(v, 11.5, 12); }, {10, 12, 100, 11.5}},
      {[](V v) { StyleUtil::setViewFrame(v, -1, 12); }, {10, 12, 100, 50}},
      {[](V v) { StyleUtil::setViewWidth(v, -1); }, {10, 20, 100, 50}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // A fresh view for each row keeps the starting frame at {10, 20, 100, 50}.
    auto v = ui::View::make(ui::Rect{10, 20, 100, 50});
    cases[i].set(v);
    EXPECT_EQ(v->frame(), cases[i].want);
  }
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 100, 100});
  scroll->setContentSize({300, 400});
  StyleUtil::setContentSizeWidth(scroll, 500);
  EXPECT_EQ(scroll->contentSize(), (ui::Size{500, 400}));
  // The -1 width keeps the 500 set just before, while the height becomes 200.
  StyleUtil::setContentSizeFrame(scroll, -1, 200);
  EXPECT_EQ(scroll->contentSize(), (ui::Size{500, 200}));
  StyleUtil::setContentSizeHeight(scroll, -1);
  EXPECT_EQ(scroll->contentSize(), (ui::Size{500, 200}));
}

// Each row sets the model, the point size and the scale. Only the "iPad" model yields tablet
// classes, and an empty model counts as a phone. A scale of 0 gives Phone480 or unscaled Pad, and
// 320 by 480 at scale 2 is 960 pixels, giving Phone960.
TEST_F(StyleUtilTest, ResolutionClasses) {
  struct Case {
    std::string model;
    double w, h, scale;
    Resolution want;
  };
  const Case cases[] = {
      {"iPhone", 375, 667, 2, ResolutionPhone1334}, {"iPhone", 414, 736, 3, ResolutionPhoneLarge},
      {"iPhone", 320, 568, 2, ResolutionPhone1136}, {"iPhone", 320, 480, 1, ResolutionPhone480},
      {"iPhone", 320, 480, 2, ResolutionPhone960},  {"iPhone", 320, 480, 0, ResolutionPhone480},
      {"", 375, 667, 2, ResolutionPhone1334},       {"iPad", 768, 1024, 2, ResolutionPadScaled},
      {"iPad", 768, 1024, 0, ResolutionPad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model + std::to_string(c.h) + "@" + std::to_string(c.scale));
    // Each row overwrites the shared device profile before classifying it.
    auto& d = platform::Device::current();
    d.model = c.model;
    d.screenWidth = c.w;
    d.screenHeight = c.h;
    d.scale = c.scale;
    EXPECT_EQ(UIDeviceResolutions::currentResolution(), c.want);
    EXPECT_EQ(UIDeviceResolutions::isRunningOniPhone(), c.model != "iPad");
  }
}

TEST_F(StyleUtilTest, LinesOnPhoneAndTablet) {
  auto parent = ui::View::make(ui::Rect{0, 0, 320, 100});
  // On the phone profile, a 0.5 height is kept and the default pattern colour is used.
  auto line = StyleUtil::drawLine(parent, {0, 42.5, 320, 0.5});
  EXPECT_EQ(line->frame().height(), 0.5);
  EXPECT_EQ(line->backgroundColor()->patternImage, "bg_list_line");
  EXPECT_EQ(line->superview(), parent);
  // Once the model is "iPad", only an exact 0.5 is raised to 1, and 0.6 stays.
  platform::Device::current().model = "iPad";
  EXPECT_EQ(StyleUtil::drawLine(parent, {0, 0, 10, 0.5})->frame().height(), 1);
  EXPECT_EQ(StyleUtil::drawLine(parent, {0, 0, 10, 0.6})->frame().height(), 0.6);
  auto red = StyleUtil::drawLine(parent, {0, 0, 10, 2}, ui::Color::red());
  EXPECT_EQ(*red->backgroundColor(), ui::Color::red());

  auto sep = StyleUtil::addSeparatorLine(parent, {0, 10, 320, 0.5});
  EXPECT_EQ(sep.borderColor->toString(), "#C8C7CC");
  EXPECT_EQ(sep.borderWidth, 0.5);
  // drawLine adds views, not layers, so the separator is the parent's only sublayer.
  EXPECT_EQ(parent->layer().sublayers.size(), 1u);
}

TEST_F(StyleUtilTest, EmptyCellAndTableStyles) {
  // The cell width follows this screen width, and its height is fixed at 103.
  platform::Device::current().screenWidth = 320;
  auto cell = StyleUtil::getEmptyTableCell("暂无数据");
  EXPECT_EQ(cell->frame(), (ui::Rect{0, 0, 320, 103}));
  EXPECT_EQ(cell->selectionStyle, ui::SelectionStyle::None);
  EXPECT_FALSE(cell->backgroundColor());
  std::shared_ptr<ui::Label> label;
  // The label is found among the cell's subviews by type, not by position.
  for (auto& s : cell->subviews())
    if (auto l = std::dynamic_pointer_cast<ui::Label>(s)) label = l;
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "暂无数据");
  EXPECT_EQ(label->frame(), cell->frame());
  EXPECT_EQ(label->font, ui::Font::boldSystem(15));
  EXPECT_EQ(label->textColor.toString(), "#999999");
  EXPECT_EQ(label->alignment, ui::TextAlignment::Center);
  EXPECT_EQ(*StyleUtil::getEmptyTableCell("x", ui::Color::red())->backgroundColor(),
            ui::Color::red());

  auto a = ui::View::make(), b = ui::View::make(), c = ui::View::make();
  // The null entry ends the list, so c keeps no background colour.
  StyleUtil::setTableViewCellLineSelectedStyle({a, b, nullptr, c});
  EXPECT_EQ(a->backgroundColor()->toString(), "#C8C7CC");
  EXPECT_TRUE(b->backgroundColor());
  EXPECT_FALSE(c->backgroundColor());  // past the end of the list

  auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 320, 400});
  StyleUtil::setTableViewStyle(table);
  ASSERT_TRUE(table->tableFooterView());
  EXPECT_EQ(table->separatorInset, ui::EdgeInsets{});
}

TEST_F(StyleUtilTest, BarButtonsAndTextFields) {
  auto vc = std::make_shared<ui::ViewController>();
  // The icon helper places the refresh item on the left and attaches no action.
  auto left = StyleUtil::addRefreshButton(vc, BarButtonPositionLeft);
  EXPECT_EQ(vc->navigationItem().leftBarButtonItem(), left);
  EXPECT_EQ(left->image, "btn_nav_refresh_normal");
  EXPECT_FALSE(left->hasAction());
  int taps = 0;
  // Position 7 is not 0, so the titled button goes on the right, and one tap runs its action once.
  auto right = StyleUtil::addBarButton(
      vc, "完成", [&](ui::ViewController&) { ++taps; }, 7);
  EXPECT_EQ(vc->navigationItem().rightBarButtonItem(), right);
  EXPECT_EQ(right->titleAttributes[ui::ControlState::Normal].font, ui::Font::boldSystem(18));
  right->tap();
  EXPECT_EQ(taps, 1);
  // Position 1 replaces the right item rather than adding a second one.
  auto share = StyleUtil::addShareButton(vc, 1);
  EXPECT_EQ(share, vc->navigationItem().rightBarButtonItem());
  EXPECT_EQ(vc->navigationItem().rightItems.size(), 1u);

  auto f1 = std::make_shared<ui::TextField>(ui::Rect{0, 0, 200, 40});
  auto f2 = std::make_shared<ui::TextField>(ui::Rect{0, 0, 200, 30});
  // Both fields take their corner radius and padding height from the first field's height of 40,
  // not their own.
  StyleUtil::setTextFieldNormalStyle({f1, f2});
  for (auto& f : {f1, f2}) {
    EXPECT_EQ(f->layer().cornerRadius, 20);
    EXPECT_EQ(f->layer().borderColor->toString(), "#DCDCDC");
    EXPECT_EQ(f->leftView->frame(), (ui::Rect{0, 0, 12, 40}));
    EXPECT_EQ(f->leftViewMode, ui::ViewMode::Always);
    EXPECT_EQ(f->clearButtonMode, ui::ViewMode::WhileEditing);
    EXPECT_FALSE(f->autocorrection);
  }
  StyleUtil::setTextFieldHighlightedStyle(f2);
  EXPECT_EQ(f2->layer().borderColor->toString(), "#53B53E");
}

TEST_F(StyleUtilTest, CenterButtonContentAndTextSize) {
  // A 24 by 20 image with spacing 6 gives title insets {0, -24, -26, 0}. The image insets expect
  // the title "相册" at system 12 to measure 24 wide and 12 × 1.2 high.
  ui::Image::registerNamed("icon_x", {24, 20});
  auto b = ui::Button::make({0, 0, 80, 80});
  b->setImageNamed("icon_x");
  b->setTitle("相册");
  b->titleLabel().font = ui::Font::system(12);
  StyleUtil::centerButtonContent(b, 6);
  EXPECT_EQ(b->titleEdgeInsets, (ui::EdgeInsets{0, -24, -26, 0}));
  EXPECT_EQ(b->imageEdgeInsets, (ui::EdgeInsets{-(12 * 1.2 + 6), 0, 0, -24}));
  // Character wrapping inside the screen width; the word-wrapping measurer keeps words whole.
  platform::Device::current().screenWidth = 100;
  ui::Size s = StyleUtil::getTextSize("abcdefghijklmnopqrstuvwxyz", std::nullopt);
  EXPECT_LE(s.width, 100);
  EXPECT_GT(s.height, ui::Font::system(17).size * 1.2);
}

// Each row starts hidesBackButton at the opposite of the expected value, so the check proves that
// the call sets it. The title x fits (width − 200) / 2 − 8, which gives 52 at 320 and 79.5 at 375.
// Type 1 adds a back button with no tap action, and it shifts the title 8 further left.
TEST_F(StyleUtilTest, TitleViewPerTypeOnTwoWidths) {
  struct Case {
    double width;
    int type;
    double titleX;
    bool backButton, hidesSystemBack;
  };
  const Case cases[] = {{320, 0, 52, false, true},  {320, 1, 44, true, true},
                        {320, 2, 52, false, false}, {375, 0, 79.5, false, true},
                        {375, 1, 71.5, true, true}, {375, 9, 79.5, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.type));
    platform::Device::current().screenWidth = c.width;
    ui::NavigationItem item;
    item.title = "old";
    item.hidesBackButton = !c.hidesSystemBack;
    auto w = NavigationStyleUtil::m_InitNavigationItem(item, c.type);
    EXPECT_EQ(w->navigationItemView->frame(), (ui::Rect{0, 0, c.width, 64}));
    EXPECT_EQ(w->titleLabel->frame(), (ui::Rect{c.titleX, 17, 200, 30}));
    EXPECT_EQ(w->titleLabel->font, ui::Font::boldSystem(19));
    EXPECT_EQ(w->titleLabel->textColor, ui::Color::white());
    EXPECT_EQ(static_cast<bool>(w->leftBtn), c.backButton);
    if (w->leftBtn) {
      EXPECT_EQ(w->leftBtn->frame(), (ui::Rect{6, 17, 36, 30}));
      EXPECT_EQ(w->leftBtn->title(ui::ControlState::Highlighted), "返回");
      EXPECT_EQ(w->leftBtn->actionCount(ui::ControlEvent::TouchUpInside), 0u);
    }
    EXPECT_FALSE(w->rightBtn);
    EXPECT_EQ(item.hidesBackButton, c.hidesSystemBack);
    // The item's own title is cleared, and the new view replaces its title view.
    EXPECT_EQ(item.title, "");
    EXPECT_EQ(item.titleView, w->navigationItemView);
  }
}

// The main bar uses a stretchable background with caps of 2, the black style, a bold 19 title and
// a shared back-title offset of -300. The seasonal bar sets only its image, with zero caps, and
// leaves tint and title font unset.
TEST_F(StyleUtilTest, MainBarLooks) {
  ui::NavigationBar bar;
  MainUIStyleMng::sharedInstance().setNavigationBarStyle(bar);
  EXPECT_EQ(bar.backgrounds[ui::BarMetrics::Default].image, "head_nav_bg_1");
  EXPECT_EQ(bar.backgrounds[ui::BarMetrics::Default].caps, (ui::EdgeInsets{2, 2, 2, 2}));
  EXPECT_EQ(bar.barStyle, ui::BarStyle::Black);
  EXPECT_EQ(*bar.titleAttributes.font, ui::Font::boldSystem(19));
  EXPECT_EQ(ui::Appearance::shared().backButtonTitleOffset, (ui::Point{-300, 0}));
  ui::NavigationBar seasonal;
  MainUIStyleMng::sharedInstance().setNavigationBarStyleChunjie2017(seasonal);
  EXPECT_EQ(seasonal.backgrounds[ui::BarMetrics::Default].image, "bg_top_640");
  EXPECT_EQ(seasonal.backgrounds[ui::BarMetrics::Default].caps, ui::EdgeInsets{});
  EXPECT_FALSE(seasonal.tintColor);
  EXPECT_FALSE(seasonal.titleAttributes.font);
}

TEST_F(StyleUtilTest, ProgressLineAndSearchBar) {
  auto nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
  // Showing the progress line starts it with a duration of 4, and hiding it stops it.
  StyleUtil::showLoadingBar(nav);
  EXPECT_TRUE(nav->progress.running);
  EXPECT_EQ(nav->progress.duration, 4);
  StyleUtil::hideLoadingBar(nav);
  EXPECT_FALSE(nav->progress.running);
  auto search = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, 320, 44});
  // "Cancel" is preset on both the bar and its button, so the checks prove that the call replaces
  // the title on each.
  search->cancelTitle = "Cancel";
  search->cancelButton()->setTitle("Cancel");
  auto cancel = StyleUtil::setSearchBarButtonStyle(search);
  ASSERT_EQ(cancel, search->cancelButton());
  EXPECT_EQ(cancel->title(ui::ControlState::Normal), "取消");
  EXPECT_FALSE(search->autocorrection);
  EXPECT_EQ(search->cancelTitle, "取消");
  EXPECT_EQ(search->tintColor->toString(), "#8E8E8E");
  EXPECT_EQ(search->backgroundColor()->toString(), "#EDEDF3");
}

}  // namespace
}  // namespace ql
