/*
 * Tests ChoiceUserController against the peer server fixture. SetUp swaps the disconnect and
 * unbind hooks for recorders. loginLi logs a fixture account in through LoginTask and sets a login
 * report id, and openList opens the screen and waits for its list. The tests cover switching to an
 * open account, switching through the login screen, an abandoned login and a failed list request.
 */
#include "account/ChoiceUserController.h"

#include "account/ChoiceUserControllerLayout.h"
#include "account/IconNameCell.h"
#include "account/LoginTask.h"
#include "account/LoginViewController.h"
#include "foundation/Toast.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/TestDriver.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class ChoiceUserControllerTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    auto& h = AppHooks::shared();
    h.disConnect = [this] { hooks.push_back("disconnect"); };
    h.unBindPushInfo = [this] { hooks.push_back("unbind"); };
  }
  // Logs Li in as the login flow stores him, with a login report id.
  void loginLi() {
    bool done = false;
    std::make_shared<LoginTask>()->doLoginByUsername(
        "13800000002", peer().school().password(peer::kLiId),
        [&](bool ok, std::optional<LoginTask::Users> users) {
          ASSERT_TRUE(ok);
          LoginedUser::setLoginedUserAndSaveToFile(users->at(0));
          done = true;
        });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // The id is later expected as the logId of the login log update.
    LoginedUser::setLoginedUserLogId("L7");
  }
  // The main frame, then the switch screen, until its list arrived.
  std::shared_ptr<ChoiceUserController> openList(size_t rows) {
    auto screen = openOnStack(std::make_shared<ChoiceUserController>());
    EXPECT_EQ(LoadingView::current()->labelText, ChoiceUserController::kLoadingText);
    EXPECT_TRUE(runUntil([&] { return LoadingView::current() == nullptr; }));
    EXPECT_EQ(screen->layout()->tableView->numberOfRows(0), static_cast<int>(rows));
    // Log and hooks are cleared so later checks see only what a tap causes.
    http().clearLog();
    hooks.clear();
    return screen;
  }
};

TEST_F(ChoiceUserControllerTest, ListsNamesAndSwitchesToAnOpenAccountAtOnce) {
  loginLi();
  auto screen = openList(2);
  auto& table = screen->layout()->tableView;
  auto cell = std::dynamic_pointer_cast<IconNameCell>(table->cellForRow({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->name->text, "李强");
  // The row height comes from IconNameCell::kHeight.
  EXPECT_EQ(table->rectForRow({0, 1}).height(), 62);
  // The second row is the open account.
  EXPECT_EQ(screen->userArray()[1]->accountId, peer::kLiOpenId);

  ASSERT_TRUE(ui::driver::selectRow(table, {0, 1}));
  EXPECT_EQ(hooks.at(0), "disconnect");
  EXPECT_EQ(hooks.at(1), "unbind");
  // The stack is back at [root, main frame] on the first tab; no login request.
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->topViewController(), MainControllerV2::sharedMainController());
  EXPECT_EQ(MainControllerV2::sharedMainController()->selectedIndex(), 0u);
  ASSERT_TRUE(waitForRequests("/api/updateLoginLog.htm", 1));
  ASSERT_TRUE(settle());
  // Besides home-screen traffic, only the login log update is sent, so no login request goes out.
  for (const auto& r : test::requestsBesidesHome(http())) {
    EXPECT_EQ(r.path, "/api/updateLoginLog.htm");
  }
  EXPECT_EQ(http().lastRequest("/api/updateLoginLog.htm")->param("logId"), "L7");
  EXPECT_TRUE(LoginedUser::isLogined());
  // Drops the in-memory user so that the next read comes from the saved record.
  LoginedUser::forgetCurrent();
  auto stored = LoginedUser::getLoginedUserFromFile();
  EXPECT_EQ(stored->accountId, peer::kLiOpenId);
  EXPECT_EQ(stored->userType, "2");
}

TEST_F(ChoiceUserControllerTest, AnotherAccountLogsInThroughTheLoginScreen) {
  loginLi();
  auto screen = openList(2);
  // Makes the open account current first, so it is the one being left.
  LoginedUser::setLoginedUserAndSaveToFile(screen->userArray()[1]);  // now on the open account
  LoginedUser::setLoginedUserLogId("L8");
  hooks.clear();
  ASSERT_TRUE(ui::driver::selectRow(screen->layout()->tableView, {0, 0}));
  auto login = std::dynamic_pointer_cast<LoginViewController>(nav->topViewController());
  ASSERT_TRUE(login);
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  EXPECT_TRUE(login->isAutoLogin);
  // The leaving account is logged out before the new login is tried.
  EXPECT_FALSE(LoginedUser::isLogined());
  ASSERT_TRUE(waitForRequests("/api/loginV5.htm", 1));
  auto r = http().lastRequest("/api/loginV5.htm");
  EXPECT_EQ(r->param("username"), "13800000002");
  // auth is the hex MD5 of the username followed by the password.
  EXPECT_EQ(r->param("auth"), peer::md5Hex("13800000002" + peer().school().password(peer::kLiId)));
  ASSERT_TRUE(runUntil([&] { return LoginedUser::isLogined(); }));
  EXPECT_EQ(LoginedUser::getLoginedUser()->accountId, peer::kLiId);
}

TEST_F(ChoiceUserControllerTest, AnAbandonedLoginLeavesNobodyLoggedIn) {
  loginLi();
  auto screen = openList(2);
  peer::Fault fault;
  fault.kind = peer::Fault::Kind::Status500;
  // Every method on the login path answers 500, so the automatic login cannot succeed.
  http().setFault("*", "/api/loginV5.htm", fault);
  ASSERT_TRUE(ui::driver::selectRow(screen->layout()->tableView, {0, 0}));
  ASSERT_TRUE(waitForRequests("/api/loginV5.htm", 1));
  ASSERT_TRUE(settle());
  // Lets pending timers run before the checks.
  advance(1);
  EXPECT_FALSE(LoginedUser::isLogined());
  LoginedUser::forgetCurrent();
  EXPECT_FALSE(LoginedUser::isLogined());
  auto stored = LoginedUser::getLoginedUserFromFile();
  // The saved record has autoLogin off and does not contain the password.
  EXPECT_EQ(stored->autoLogin, "false");
  EXPECT_EQ(
      platform::readFile(LoginedUser::recordFile())->find(peer().school().password(peer::kLiId)),
      std::string::npos);
}

TEST_F(ChoiceUserControllerTest, AFailedListShowsItsOwnTextAndKeepsTheList) {
  loginLi();
  // The server's own text must not reach the toast.
  http().replyOnce("POST", "/user/querySameAccountsByAccountId.htm",
                   peer::Reply::failure("服务器内部文字"));
  openList(0);
  EXPECT_EQ(lastToastText(), ChoiceUserController::kFailedText);
}

}  // namespace
}  // namespace ql
