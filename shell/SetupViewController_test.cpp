// The settings screen on the launched app against the local peer: rows and pushes, clearing the
// chats with the real store (confirmed, cancelled, failing), the feedback and version pages, and
// the logout end to end (reachable peer, unreachable peer, a double tap).
#include "shell/SetupViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/IndividualCell.h"
#include "foundation/MUITextView.h"
#include "foundation/Toast.h"
#include "platform/http/HttpTransport.h"
#include "platform/keychain/Keychain.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TestDriver.h"
#include "shell/FeedbackController.h"
#include "shell/FeedbackControllerLayout.h"
#include "shell/ShellFixture.h"
#include "shell/VersionInfoController.h"
#include "shell/VersionInfoControllerLayout.h"
#include "store/CacheUtils.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/MsgListDao.h"

namespace ql {
namespace {

class SetupViewControllerTest : public test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    launchApp();
    // Advances past the launch sequence and its transition before logging in. logId "L7" is the
    // value the logout report must later carry.
    advance(2.0 + ui::kTransitionSeconds);
    user = logIn();
    user->logId = "L7";
  }
  // Pushes without animation and runs the pending layout passes, so the frames can be checked at
  // once.
  std::shared_ptr<SetupViewController> open() {
    auto s = std::make_shared<SetupViewController>();
    AppDelegate::getNavController()->push(s, false);
    ui::View::runPendingPasses();
    return s;
  }
  template <class T>
  std::shared_ptr<T> top() {
    return std::dynamic_pointer_cast<T>(AppDelegate::getNavController()->topViewController());
  }
  // Stores one conversation and one message for the current user. Passing a file makes the message
  // type 3 with the path as its content; otherwise the message is type 1 with "hi".
  void conversation(const std::string& toId, int32_t toType, const std::string& file = "") {
    MsgListItem item;
    item.accountId = user->accountId;
    item.toId = toId;
    item.toType = toType;
    item.modifyTime = loop().now();
    ASSERT_TRUE(MsgListDao::addOrModifyMsgList(item));
    MsgDetailItem m;
    m.uuid = "m-" + toId;
    m.accountId = user->accountId;
    m.toId = toId;
    m.msgType = file.empty() ? 1 : 3;
    m.content = file.empty() ? "hi" : file;
    m.receiveTime = loop().now();
    ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(m));
  }
  std::shared_ptr<LoginedUser> user;
};

TEST_F(SetupViewControllerTest, RowsOpenTheirPagesAndTheLayoutSitsInPlace) {
  auto s = open();
  EXPECT_EQ(s->title(), "设置");
  auto table = s->tableView();
  // The table's height is 168, which is 3 rows × 56.
  EXPECT_EQ(table->frame(), (ui::Rect{0, 10, ui::Screen::bounds().width(), 168}));
  const char* titles[] = {"意见反馈", "清理缓存", "版本信息"};
  for (int r = 0; r < 3; ++r) {
    auto cell = std::dynamic_pointer_cast<IndividualCell>(table->cellForRow({0, r}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "setupCell");
    EXPECT_EQ(cell->title1->text, titles[r]);
    EXPECT_EQ(table->rectForRow({0, r}).height(), 56);
  }
  EXPECT_EQ(s->tuichu()->currentTitle(), "退出当前账号");
  EXPECT_EQ(s->tuichu()->frame(),
            (ui::Rect{(ui::Screen::bounds().width() - 100) / 2, 15, 100, 16}));

  ASSERT_TRUE(ui::driver::selectRow(table, {0, 0}));
  advance(ui::kTransitionSeconds);
  EXPECT_TRUE(top<FeedbackController>());
  // The selection is cleared once the feedback page has been pushed.
  EXPECT_FALSE(table->indexPathForSelectedRow());
  ASSERT_TRUE(ui::driver::tapBack(AppDelegate::getNavController()));
  advance(ui::kTransitionSeconds);
  ASSERT_TRUE(ui::driver::selectRow(table, {0, 2}));
  advance(ui::kTransitionSeconds);
  auto version = top<VersionInfoController>();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->title(), "版本信息");
  EXPECT_EQ(version->layout()->heading->text, "青萝学iOS版V3.1.2 主要更新");
  const double h1 = version->layout()->item1->frame().height();
  EXPECT_EQ(h1, VersionInfoControllerLayout::getTextHeight("1.学习页面改版，应用分类更明确"));
  // The second item sits 60 points plus the first item's measured height from the top, so it moves
  // with the length of the first text.
  EXPECT_EQ(version->layout()->item2->frame().y(), 60 + h1);
}

TEST_F(SetupViewControllerTest, ClearingKeepsClassGroupsAndEmptiesTheCache) {
  MsgGroupItem cls;
  cls.uuid = "class";
  cls.name = "一班";
  cls.type = 1;
  // Registers "class" as a type-1 group. The conversation with that id and its message are the
  // only ones that survive the clearing.
  ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(cls));
  const std::string file = user->accountId.value() + "/chat/p1.amr";
  const auto path = platform::Sandbox::current().documents() / file;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "amr";
  conversation("class", 2);
  conversation("p1", 1, file);
  conversation("adhoc", 2);
  CacheUtils::sharedInstance().put("key.for.tsly_x", std::string("cached"));
  auto& refreshes = countPosts("refresh_message_list");
  auto s = open();

  // Cancelling changes nothing.
  ASSERT_TRUE(ui::driver::selectRow(s->tableView(), {0, 1}));
  auto alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "提示");
  EXPECT_EQ(alert->message, "清空您手机上所有单人和群聊的聊天记录");
  // Button 0 cancels, so all three conversations and the cached value stay.
  ASSERT_TRUE(ui::driver::pressAlert(0));
  EXPECT_EQ(MsgListDao::getMsgListsByAccountId(user->accountId).size(), 3u);
  EXPECT_TRUE(CacheUtils::sharedInstance().get("key.for.tsly_x").has_value());

  ASSERT_TRUE(ui::driver::selectRow(s->tableView(), {0, 1}));
  ASSERT_TRUE(ui::driver::pressAlert(1));
  auto list = MsgListDao::getMsgListsByAccountId(user->accountId);
  // Only the class conversation remains: p1 loses its message and its file on disk, and the ad hoc
  // group conversation is removed as well.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].toId, "class");
  EXPECT_TRUE(MsgDetailDao::getMsgById("m-class"));
  EXPECT_FALSE(MsgDetailDao::getMsgById("m-p1"));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(CacheUtils::sharedInstance().get("key.for.tsly_x").has_value());
  EXPECT_EQ(lastToast(), "缓存清理成功");
  EXPECT_EQ(refreshes, 1u);

  // With the store closed nothing commits: the failure is told and no list reloads.
  CacheUtils::sharedInstance().put("key.for.tsly_x", std::string("cached"));
  conversation("p2", 1);
  // Closing the store makes the clearing fail to commit. The failure toast shows, the refresh
  // count stays at 1, and the cache is still evicted.
  ObjectStore::shared().close();
  ASSERT_TRUE(ui::driver::selectRow(s->tableView(), {0, 1}));
  ASSERT_TRUE(ui::driver::pressAlert(1));
  EXPECT_EQ(lastToast(), "缓存清理失败");
  EXPECT_EQ(refreshes, 1u);
  EXPECT_FALSE(CacheUtils::sharedInstance().get("key.for.tsly_x").has_value());
}

TEST_F(SetupViewControllerTest, LogoutReportsUnbindsAndShowsTheLoginScreenOnce) {
  // Runs the whole logout twice, once with the report succeeding and once with it answered by a
  // single 500, and expects the same outcome from both.
  for (bool reachable : {true, false}) {
    SCOPED_TRACE(reachable);
    user = logIn();
    user->logId = "L7";
    user->password = "secret-1";
    user->loginPassword = "secret-2";
    LoginedUser::setLoginedUserAndSaveToFile(user);
    push->setIds("push-user", "push-channel");
    const size_t reports = http().requestCount("/api/updateLoginLog.htm");
    const size_t unbinds = http().requestCount("/push/unBind.htm");
    if (!reachable)
      http().replyOnce("*", "/api/updateLoginLog.htm", peer::Reply::json(Json::object(), 500));
    auto s = open();
    ASSERT_TRUE(ui::driver::tap(s->tuichu()));
    // The second tap is ignored because the logout guard is already set.
    ASSERT_TRUE(ui::driver::tap(s->tuichu()));  // ignored: the logout has started
    advance(1.0);                               // the pop animation ends
    // The login screen is placed above the welcome screen and the main frame rather than replacing
    // them.
    ASSERT_TRUE(runUntil([&] { return stackNames().back() == "LoginViewController"; }));
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"WelcomeViewController", "MainControllerV2",
                                                      "LoginViewController"}));
    ASSERT_TRUE(runUntil([&] {
      // Both the login-log report and the push unbind must be sent exactly once, even though the
      // button was tapped twice.
      return http().requestCount("/api/updateLoginLog.htm") == reports + 1 &&
             http().requestCount("/push/unBind.htm") == unbinds + 1;
    }));
    auto report = http().lastRequest("/api/updateLoginLog.htm");
    EXPECT_EQ(report->param("logId"), "L7");
    EXPECT_EQ(report->signature, peer::SignatureOutcome::Accepted);
    auto stored = LoginedUser::getLoginedUserFromFile();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->autoLogin, "false");
    EXPECT_EQ(stored->accountId, user->accountId);
    EXPECT_FALSE(LoginedUser::isLogined());
    std::ifstream in(LoginedUser::recordFile());
    const std::string record((std::istreambuf_iterator<char>(in)), {});
    // The raw record file must not contain either password, and the stored record is marked not to
    // log in automatically.
    EXPECT_EQ(record.find("secret-"), std::string::npos);
    EXPECT_EQ(stored->password.value_or(""), "");
    EXPECT_EQ(stored->loginPassword.value_or(""), "");
    // Lets pending work finish before the next iteration logs in again.
    ASSERT_TRUE(settle());
  }
}

TEST_F(SetupViewControllerTest, FeedbackSendsTheTextAsTypedAndAlwaysDismissesTheOverlay) {
  auto s = std::make_shared<FeedbackController>();
  AppDelegate::getNavController()->push(s, false);
  EXPECT_EQ(s->title(), "意见反馈");
  auto edit = s->layout()->edit;
  EXPECT_EQ(edit->frame(), (ui::Rect{5, 5, ui::Screen::bounds().width() - 10, 150}));
  auto send = s->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(send);
  // Blank input, including a lone Unicode space character, only shows the prompt toast and sends
  // no request.
  for (const char* blank : {"   ", "\n \n", "\u2006"}) {
    edit->setText(blank);
    ASSERT_TRUE(ui::driver::tapBarItem(send));
    EXPECT_EQ(lastToast(), "写点什么呗～");
  }
  EXPECT_EQ(http().requestCount("/system/addAdvice.htm"), 0u);

  struct Case {
    std::optional<peer::Reply> reply;
    const char* toast;
  } cases[] = {{std::nullopt, "感谢您的反馈"},
               {peer::Reply::failure("内容太短"), "内容太短"},
               {peer::Reply::json(Json::object(), 500), "请求异常"},
               {std::nullopt, "感谢您的反馈"}};
  edit->setText("  多一些作业提醒 ");
  size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    if (c.reply) http().replyOnce("POST", "/system/addAdvice.htm", *c.reply);
    ASSERT_TRUE(ui::driver::focus(edit));
    ASSERT_TRUE(ui::driver::tapBarItem(send));
    ASSERT_TRUE(LoadingView::current());
    EXPECT_EQ(LoadingView::current()->labelText, "我在努力提交中...");
    ASSERT_TRUE(runUntil([] { return !LoadingView::current(); }));
    EXPECT_EQ(lastToast(), c.toast);
    EXPECT_FALSE(edit->isFirstResponder());
    // The text is sent and kept exactly as typed, leading and trailing spaces included. On every
    // outcome the loading overlay is removed and the editor gives up focus.
    EXPECT_EQ(edit->text(), "  多一些作业提醒 ");
    auto r = http().lastRequest("/system/addAdvice.htm");
    ASSERT_TRUE(r);
    EXPECT_EQ(http().requestCount("/system/addAdvice.htm"), ++sent);
    EXPECT_EQ(r->param("content"), "  多一些作业提醒 ");
    EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  }
}

}  // namespace
}  // namespace ql
