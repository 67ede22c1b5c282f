/*
 * Tests the greeting pop-up on a screen fixture with its pictures registered. The tests cover the
 * choice between the two buttons, the UTF-16 colouring of the sender line and the layout on two
 * screen sizes. They also check that buttons only notify the owner, that the pop-up can be
 * rebuilt, how image names are filtered, that a destroyed owner is not called, and that the chat
 * screen can act as owner.
 */
#include "messages/boxes/BlessAlert.h"

#include "chat/ChatController.h"
#include "foundation/AppColor.h"
#include "platform/device/Device.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

// Records the name of each action called, so the tests can check the order of the taps.
class RecordingOwner : public BlessAlertOwner {
 public:
  void choujiang() override { actions.push_back("choujiang"); }
  void chankan() override { actions.push_back("chankan"); }
  void removeMask() override { actions.push_back("removeMask"); }
  std::vector<std::string> actions;
};

class BlessAlertTest : public test::ScreenFixture {
 protected:
  void SetUp() override {
    test::ScreenFixture::SetUp();
    // Registers every picture the card asks for; "head_teacher" is the avatar used by alert().
    for (const char* name : {"bg_jsj_choujiang", "btn_jsj_cj_normal", "btn_jsj_cj_sel",
                             "icon_jsj_close_normal", "icon_jsj_close_sel", "head_teacher"})
      ui::Image::registerNamed(name, {40, 40});
  }
  std::shared_ptr<BlessAlert> alert(std::optional<std::string> bonus, std::string name = "张伟") {
    auto a = std::make_shared<BlessAlert>();
    a->userIcon = "head_teacher";
    a->username = std::move(name);
    a->content = "老师节日快乐！";
    a->hasBonus = std::move(bonus);
    return a;
  }
  // True only for a view attached directly to the key window.
  static bool onWindow(const ui::View::Ptr& v) {
    return v && v->superview() == ui::Window::keyWindow();
  }
};

TEST_F(BlessAlertTest, OneOfTheTwoButtonsShowsByTheBonusState) {
  auto owner = std::make_shared<RecordingOwner>();
  const struct {
    std::optional<std::string> bonus;
    bool lottery;
  } cases[] = {
      {"false", true}, {"true", false}, {"", false}, {std::nullopt, false}, {"False", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bonus.value_or("unset"));
    auto a = alert(c.bonus);
    a->initBlessMask(owner);
    EXPECT_EQ(test::shows(a->lotteryButton), c.lottery);
    EXPECT_EQ(test::shows(a->detailsButton), !c.lottery);
    EXPECT_EQ(a->lotteryButton->frame(), a->detailsButton->frame());
    a->removeBlessMask();
  }
}

TEST_F(BlessAlertTest, TheSenderLineIsColouredInUtf16Units) {
  auto owner = std::make_shared<RecordingOwner>();
  const ui::Color light = AppColor::sharedAppColor().colorWithString("#fffacb"),
                  name = AppColor::sharedAppColor().colorWithString("#ffe54b");
  const struct {
    const char* who;
    std::vector<ui::TextSpan> spans;
  } cases[] = {
      {"张伟", {{0, 2, light, {}}, {2, 2, name, {}}, {4, 3, light, {}}}},
      {"", {{0, 2, light, {}}, {2, 3, light, {}}}},
      {"A😀", {{0, 2, light, {}}, {2, 3, name, {}}, {5, 3, light, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    auto a = alert("false", c.who);
    a->initBlessMask(owner);
    EXPECT_EQ(a->fromLabel->text, std::string("来自") + c.who + "的祝福");
    ASSERT_EQ(a->fromLabel->spans.size(), c.spans.size());
    for (size_t i = 0; i < c.spans.size(); ++i) {
      EXPECT_EQ(a->fromLabel->spans[i].start, c.spans[i].start);
      EXPECT_EQ(a->fromLabel->spans[i].length, c.spans[i].length);
      EXPECT_EQ(a->fromLabel->spans[i].color, c.spans[i].color);
    }
    a->removeBlessMask();
  }
}

TEST_F(BlessAlertTest, TheCardSitsCentredOnEachScreenWidth) {
  auto owner = std::make_shared<RecordingOwner>();
  for (double width : {320.0, 375.0}) {
    SCOPED_TRACE(width);
    platform::Device::current().screenWidth = width;
    platform::Device::current().screenHeight = width == 320 ? 568 : 667;
    const double H = platform::Device::current().screenHeight;
    auto a = alert("false");
    a->initBlessMask(owner);
    EXPECT_EQ(a->root->frame(), (ui::Rect{0, 0, width, H}));
    // On a 320-point screen the card's x is (320 − 242) / 2 = 39; the close button's x is 242 − 26
    // = 216 on either width.
    EXPECT_EQ(a->redView->frame(), (ui::Rect{(width - 242) / 2, 167, 242, 344}));
    ASSERT_EQ(a->root->layer().sublayers.size(), 1u);
    EXPECT_EQ(a->root->layer().sublayers[0].frame, (ui::Rect{0, 0, width, H}));
    EXPECT_EQ(a->root->layer().sublayers[0].opacity, 0.7);
    EXPECT_EQ(a->avatar->frame(), (ui::Rect{102, 10.5, 37, 37}));
    EXPECT_EQ(a->fromLabel->frame(), (ui::Rect{49, 56.5, 144, 13}));
    EXPECT_EQ(a->contentLabel->frame(), (ui::Rect{25, 101.5, 192, 103}));
    EXPECT_EQ(a->contentLabel->numberOfLines, 0);
    EXPECT_EQ(a->noticeLabel->text, "您获得一次抽奖机会");
    EXPECT_EQ(a->noticeLabel->frame(), (ui::Rect{49, 247, 144, 12}));
    EXPECT_EQ(a->lotteryButton->frame(), (ui::Rect{37, 268, 168, 44}));
    EXPECT_EQ(a->closeButton->frame(), (ui::Rect{216, 4, 22, 22}));
    EXPECT_EQ(a->lotteryButton->currentTitle(), "去抽奖");
    EXPECT_EQ(a->detailsButton->currentTitle(), "已抽奖 查看明细");
    // The card is above the dimming view, both on the key window.
    ASSERT_TRUE(onWindow(a->root) && onWindow(a->redView));
    const auto& all = ui::Window::keyWindow()->subviews();
    // The dimming view comes before the card among the window's subviews, so the card is drawn
    // above it.
    EXPECT_LT(std::find(all.begin(), all.end(), a->root),
              std::find(all.begin(), all.end(), a->redView));
    a->removeBlessMask();
  }
}

TEST_F(BlessAlertTest, ButtonsTellTheOwnerAndOnlyTheOwnerCloses) {
  auto owner = std::make_shared<RecordingOwner>();
  auto a = alert("false");
  a->initBlessMask(owner);
  EXPECT_TRUE(a->avatar->image());
  ASSERT_TRUE(ui::driver::tap(a->lotteryButton));
  // Tapping close only records removeMask; the views stay until the owner removes them.
  ASSERT_TRUE(ui::driver::tap(a->closeButton));
  EXPECT_EQ(owner->actions, (std::vector<std::string>{"choujiang", "removeMask"}));
  EXPECT_TRUE(onWindow(a->root) && onWindow(a->redView));
  a->removeBlessMask();
  EXPECT_FALSE(a->root || a->redView);

  // Built again after removal; the other button; an unknown or path-like image shows nothing.
  for (const char* icon : {"no_such_picture", "../head_teacher", "http://h/head_teacher"}) {
    SCOPED_TRACE(icon);
    a->hasBonus = "true";
    a->userIcon = icon;
    a->initBlessMask(owner);
    EXPECT_FALSE(a->avatar->image());
    ASSERT_TRUE(ui::driver::tap(a->detailsButton));
    EXPECT_EQ(owner->actions.back(), "chankan");
    a->removeBlessMask();
  }
  // A gone owner is not called.
  a->initBlessMask(owner);
  auto close = a->closeButton;
  // Once the owner is destroyed, tapping close must neither record anything nor crash.
  owner.reset();
  ui::driver::tap(close);
  a->removeBlessMask();
}

TEST_F(BlessAlertTest, TheChatScreenOwnsThePopUp) {
  // ChatController serves as a BlessAlertOwner, and tapping its buttons leaves the pop-up in
  // place.
  std::shared_ptr<BlessAlertOwner> owner = std::make_shared<ChatController>();
  auto a = alert("false");
  a->initBlessMask(owner);
  ASSERT_TRUE(ui::driver::tap(a->lotteryButton));
  ASSERT_TRUE(ui::driver::tap(a->closeButton));
  EXPECT_TRUE(onWindow(a->redView));  // its answers do nothing
  a->removeBlessMask();
}

}  // namespace
}  // namespace ql
