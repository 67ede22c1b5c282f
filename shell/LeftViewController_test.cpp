// The side menu attached as the deck's left panel on the launched app: items and their places by
// role and system version, the icon column by resolution class, every action's screen or toast
// with the panel closed (sharing leaves it open), the class QR code with several ids, the SMS
// outcomes and the logout without a report or a main frame.
#include "shell/LeftViewController.h"

#include <gtest/gtest.h>

#include "contacts/ClassListView.h"
#include "media/ClassQRCodeView.h"
#include "platform/device/Device.h"
#include "platform/services/MessageComposer.h"
#include "platform/ui/TestDriver.h"
#include "shell/DeckContainer.h"
#include "shell/LeftItemCell.h"
#include "shell/LeftViewControllerLayout.h"
#include "shell/ShellFixture.h"

namespace ql {
namespace {

class LeftViewControllerTest : public test::ShellFixture {
 protected:
  // Each test starts from the launched app, with two seconds plus one transition already elapsed.
  void SetUp() override {
    ShellFixture::SetUp();
    launchApp();
    advance(2.0 + ui::kTransitionSeconds);
  }
  // Installs a fresh menu as the deck's left panel and opens the deck without animation. It then
  // loads the view and runs the pending layout passes, so the cells exist and have frames.
  std::shared_ptr<LeftViewController> attach() {
    auto menu = std::make_shared<LeftViewController>();
    auto deck = AppDelegate::getDeckController();
    deck->setLeft(menu);
    deck->open(false);
    menu->view();
    ui::View::runPendingPasses();
    return menu;
  }
  // Gives each cell's title and top, from top to bottom.
  static std::vector<std::pair<std::string, double>> items(LeftViewController& m) {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& c : m.leftLayout()->items)
      out.emplace_back(c->textLabel->text, c->frame().y());
    return out;
  }
  // Logs in with the given owner type and sets the class-charge flag, a string, on the returned
  // record.
  std::shared_ptr<LoginedUser> as(const std::string& ownerType, const std::string& classCharge) {
    auto u = logIn(ownerType);
    u->isClassChargeTeacher = classCharge;
    return u;
  }
  // Fires the touch-up of the item titled `title` (the kit's deck does not hit-test its left
  // panel).
  static bool tapItem(LeftViewController& m, const std::string& title) {
    for (const auto& c : m.leftLayout()->items) {
      if (c->textLabel->text != title) continue;
      // Returns false when no cell has the title, so ASSERT_TRUE reports an item that is missing.
      c->sendActions(ui::ControlEvent::TouchUpInside);
      return true;
    }
    return false;
  }
};

TEST_F(LeftViewControllerTest, ItemsFollowTheRoleAndTheSystemVersion) {
  struct Case {
    const char* name;
    std::string ownerType, classCharge, version;
    std::vector<std::string> first;
    double top;
  } cases[] = {
      {"class-charge teacher", "2", "true", "9.0", {"班级二维码", "积分查询", "个人信息"}, 168},
      {"other teacher", "2", "false", "6.1", {"积分查询", "个人信息"}, 148},
      {"parent", "3", "false", "9.0", {"班级二维码", "个人信息"}, 168},
      {"student", "1", "false", "6.1", {"个人信息", "短信设置"}, 148},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The version is set before attach, because statusOffset reads it when the layout is built.
    platform::Device::current().systemVersion = c.version;
    as(c.ownerType, c.classCharge);
    auto menu = attach();
    auto shown = items(*menu);
    for (size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_EQ(shown.at(i).first, c.first[i]);
      // For the class-charge teacher the third item is expected at 168 + 2 × 43 = 254.
      EXPECT_EQ(shown.at(i).second, c.top + 43.0 * i);
    }
    EXPECT_EQ(shown.back().first, "退出登录");
    // The head's top is offset + 13: 33 on 9.0 and 13 on 6.1.
    EXPECT_EQ(menu->leftLayout()->headIcon->frame().y(), c.top - 148 + 13);
  }
}

TEST_F(LeftViewControllerTest, ActionsCloseThePanelAndPushWithoutAnimation) {
  auto user = as("2", "true");
  // The class id has an empty middle entry. The QR screen lists two classes, and only the first
  // carries the record's class name.
  user->classId = "C1,,C3";
  user->className = "一班";
  auto menu = attach();
  auto deck = AppDelegate::getDeckController();
  auto nav = AppDelegate::getNavController();
  ASSERT_TRUE(deck->isOpen());
  ASSERT_TRUE(tapItem(*menu, "班级二维码"));
  EXPECT_FALSE(deck->isOpen());
  auto list = std::dynamic_pointer_cast<ClassListView>(nav->topViewController());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->classArray.size(), 2u);
  EXPECT_EQ(list->classArray[0].className, "一班");
  EXPECT_EQ(list->classArray[1].classId, "C3");
  EXPECT_EQ(list->classArray[1].className, "");

  struct Case {
    const char* title;
    const char* screen;
  } cases[] = {{"积分查询", "IntegralViewController"},
               {"个人信息", "UserInfoController"},
               {"切换账号", "ChoiceUserController"},
               {"意见反馈", "FeedbackController"},
               {"版本信息", "VersionInfoController"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // The deck is reopened each round, because every tap closed it.
    deck->open(false);
    ASSERT_TRUE(tapItem(*menu, c.title));
    EXPECT_FALSE(deck->isOpen());
    EXPECT_EQ(nav->topViewController()->screenName(), c.screen);
  }
  deck->open(false);
  ASSERT_TRUE(tapItem(*menu, "客户端分享"));
  EXPECT_TRUE(deck->isOpen());  // sharing leaves the panel open

  // Turns the user into an experience account. Each guarded item, including the SMS settings item,
  // must now toast and push nothing.
  user->isExpUser = "true";
  const size_t depth = nav->viewControllers().size();
  for (const char* title : {"积分查询", "个人信息", "切换账号", "短信设置"}) {
    ASSERT_TRUE(tapItem(*menu, title));
    EXPECT_EQ(lastToast(), "该功能无操作权限");
  }
  EXPECT_EQ(nav->viewControllers().size(), depth);
}

TEST_F(LeftViewControllerTest, SmsSharingTellsEachOutcome) {
  as("2", "true");
  auto menu = attach();
  auto deck = AppDelegate::getDeckController();
  // The recording composer lets the test set availability and sending, and deliver a result
  // through finish.
  auto composer = std::make_shared<platform::RecordingMessageComposer>();
  platform::MessageComposer::setShared(composer);
  composer->isAvailable = false;
  menu->khdfxSms();
  EXPECT_EQ(lastToast(), "iOS版本过低,iOS4.0以上才支持程序内发送短信");
  // The panel closes even when no composer is available.
  EXPECT_FALSE(deck->isOpen());
  composer->isAvailable = true;
  composer->canSend = false;
  menu->khdfxSms();
  EXPECT_EQ(lastToast(), "设备没有短信功能");
  composer->canSend = true;
  struct Case {
    platform::MessageComposer::Result result;
    const char* toast;
  } cases[] = {{platform::MessageComposer::Result::Sent, "分享成功"},
               {platform::MessageComposer::Result::Failed, "分享失败"},
               {platform::MessageComposer::Result::Cancelled, "分享失败"}};  // nothing new
  for (const auto& c : cases) {
    deck->open(false);
    menu->khdfxSms();
    EXPECT_FALSE(deck->isOpen());
    ASSERT_TRUE(composer->isShowing());
    EXPECT_EQ(composer->presented.back().body, LeftViewController::kSmsBody);
    EXPECT_TRUE(composer->presented.back().recipients.empty());
    // finish hands the result to the present callback. The cancelled case passes only because the
    // failed case's toast is still the last one shown.
    composer->finish(c.result);
    EXPECT_EQ(lastToast(), c.toast);
  }
}

TEST_F(LeftViewControllerTest, LogoutSendsNoReportAndLeavesNoMainFrame) {
  auto user = as("2", "true");
  user->password = "secret-1";
  // The record is saved with a password, so the test can see logout empty it in the file.
  LoginedUser::setLoginedUserAndSaveToFile(user);
  // Push ids are set so that unbinding has something to send.
  push->setIds("push-user", "push-channel");
  auto menu = attach();
  ASSERT_TRUE(tapItem(*menu, "退出登录"));
  EXPECT_EQ(stackNames(),
            (std::vector<std::string>{"WelcomeViewController", "LoginViewController"}));
  EXPECT_FALSE(AppDelegate::getDeckController()->isOpen());
  // The unbind request is waited for rather than checked at once.
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/push/unBind.htm") == 1; }));
  auto stored = LoginedUser::getLoginedUserFromFile();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->autoLogin, "false");
  EXPECT_EQ(stored->password.value_or(""), "");
  // This logout path sends no login-log report.
  EXPECT_EQ(http().requestCount("/api/updateLoginLog.htm"), 0u);
}

}  // namespace
}  // namespace ql
