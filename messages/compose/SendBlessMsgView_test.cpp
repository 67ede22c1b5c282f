/*
 * Drives the wish board against a local HTTP peer and a message server. A teacher gets no list
 * request, while a parent gets the peer's three wishes in reply order, and a failed reply shows a
 * toast. A wish is refused when it is blank or over the limit. It is stored as sending while the
 * client is offline; otherwise it is pushed to the group as kind 8 and the group chat opens.
 */
#include "messages/compose/SendBlessMsgView.h"

#include "chat/ChatController.h"
#include "foundation/NetworkState.h"
#include "foundation/SecurityUtils.h"
#include "messages/boxes/MessageCell.h"
#include "messages/compose/Message.h"
#include "messages/compose/SendBlessMsgViewLayout.h"
#include "msgclient/MsgClientMng.h"
#include "platform/device/Device.h"
#include "platform/ui/TestDriver.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"
#include "testpeer/MsgServer.h"

namespace ql {
namespace {

constexpr const char* kWishesPath = "/extend/getMpGroupBlessMsgList.htm";
// Group ids travel in fixed 32-byte fields.
const std::string kGroup = "g3010100000000000000000000000000";

class SendBlessMsgViewTest : public test::PeerScreenFixture {
 protected:
  // The time zone is pinned, and the default head picture is registered 50 wide, so the cells'
  // pictures can be recognised by their width.
  void SetUp() override {
    PeerScreenFixture::SetUp();
    platform::Device::current().timeZone = "Asia/Shanghai";
    NetworkState::setNetworkEnabled(true);
    ui::Image::registerNamed("icon_touxiang_default", {50, 50});
  }
  void TearDown() override {
    // The message client is shared, so a login made in one test would otherwise carry into the
    // next.
    MsgClientMng::sharedMsgClientMng().disConnect();
    PeerScreenFixture::TearDown();
  }
  void logIn(const std::string& id, const char* ownerType) {
    auto user = std::make_shared<LoginedUser>();
    user->accountId = id;
    user->ownerType = ownerType;
    LoginedUser::setLoginedUser(user);
  }
  std::shared_ptr<SendBlessMsgView> open() {
    auto board = std::make_shared<SendBlessMsgView>();
    board->groupId = kGroup;
    openOnStack(board);
    // Pending layout passes run before settling, so the layout exists when the test reads it.
    ui::View::runPendingPasses();
    EXPECT_TRUE(settle());
    return board;
  }
  static void write(const std::shared_ptr<SendBlessMsgView>& b, const std::string& text) {
    b->layout()->contentTextView->setText(text);
    ui::driver::tap(b->layout()->submitButton);
  }
};

TEST_F(SendBlessMsgViewTest, AParentSeesTheWishesInReplyOrderAndATeacherNone) {
  // Owner type "2" is the teacher case here: no list request goes out and the count stays at zero.
  logIn(peer::kWangId, "2");
  auto teacher = open();
  EXPECT_EQ(http().requestCount(kWishesPath), 0u);
  EXPECT_EQ(teacher->layout()->countLabel->text, "祝福留言板，共0条祝福");
  // A touch outside the controls ends editing.
  ASSERT_TRUE(teacher->layout()->contentTextView->becomeFirstResponder());
  ASSERT_TRUE(ui::driver::tap(teacher->layout()->promptLabel));
  EXPECT_FALSE(teacher->layout()->contentTextView->isFirstResponder());
  nav->pop(false);

  logIn(peer::kZhangId, "3");
  auto board = open();
  ASSERT_TRUE(runUntil([&] { return board->dataSource().size() == 3; }));
  EXPECT_EQ(board->layout()->countLabel->text, "祝福留言板，共3条祝福");
  EXPECT_EQ(board->dataSource()[0].fromUserName, "张伟");
  EXPECT_EQ(board->dataSource()[2].fromUserName, "李强");
  // A real server time with two-digit seconds reads.
  EXPECT_NE(board->dataSource()[0].creationTime, "");
  auto table = board->layout()->tableView;
  // The first two wishes get different heights, so the height follows each row rather than one
  // constant.
  EXPECT_EQ(table->rectForRow({0, 0}).height(), 54);
  EXPECT_EQ(table->rectForRow({0, 1}).height(), 72);
  // Empty and non-web heads load nothing; the default picture stays.
  for (int r : {0, 1}) {
    auto cell = std::dynamic_pointer_cast<MessageCell>(table->cellForRow({0, r}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->icon->imageURL(), "");
    ASSERT_TRUE(cell->icon->image());
    EXPECT_EQ(cell->icon->image()->size().width, 50);
    EXPECT_TRUE(cell->unreadPoint->isHidden());
  }
  nav->pop(false);
  // Only the next request fails; the third board's load receives it and shows the toast.
  http().replyOnce("POST", kWishesPath, peer::Reply::failure("忙"));
  open();
  EXPECT_EQ(lastToastText(), "获取祝福列表失败");
}

TEST_F(SendBlessMsgViewTest, AWishGoesToTheGroupAsAGreetingAndOpensItsChat) {
  logIn(peer::kWangId, "2");
  auto board = open();
  // The emoji case shows the limit is not counted in characters: 49 letters plus one emoji are
  // refused, while 50 letters pass the length check below.
  struct Case {
    std::string text;
    const char* toast;
  } refused[] = {{"   ", "请填写祝福内容"},
                 {std::string(51, 'a'), "字数限制在50字以内"},
                 {std::string(49, 'a') + "😀", "字数限制在50字以内"}};
  for (const auto& c : refused) {
    write(board, c.text);
    EXPECT_EQ(lastToastText(), c.toast) << c.text;
  }
  // Not connected: refused, nothing pushed, the record kept as sending.
  write(board, std::string(50, 'a'));
  EXPECT_EQ(lastToastText(), "发送消息失败");
  EXPECT_EQ(nav->topViewController(), board);
  auto kept = MsgDetailDao::getLastMsgByAccountId(peer::kWangId, kGroup);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->msgType, 8);
  EXPECT_EQ(kept->sentStatus, 2);
  EXPECT_EQ(kept->content, std::string(50, 'a'));

  msgServer().setLoginResult(0);
  auto& mng = MsgClientMng::sharedMsgClientMng();
  // Logs in with the MD5 hex of the account id, and waits until the server accepts the login
  // before writing.
  ASSERT_TRUE(mng.initByUserName(peer::kWangId, SecurityUtils::md5HexDigest(peer::kWangId)));
  ASSERT_TRUE(runUntil([&] { return mng.rncfclient().isLoginAccepted(); }));
  write(board, "老师节日快乐");
  auto chat = std::dynamic_pointer_cast<ChatController>(nav->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->toId, kGroup);
  EXPECT_EQ(chat->toType, 2);
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  const auto wish = msgServer().chat().messages()[0];
  EXPECT_EQ(wish.command, 0x1101u);
  EXPECT_EQ(wish.msgType, 8);
  EXPECT_EQ(wish.toType, 2);
  EXPECT_EQ(wish.toId, kGroup);
  EXPECT_EQ(wish.content, "老师节日快乐");
  auto stored = MsgDetailDao::getMsgById(wish.msgId);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->msgType, 8);
  // The input keeps the wish after sending.
  EXPECT_EQ(board->layout()->contentTextView->text(), "老师节日快乐");

  // An experience user is refused by the user record itself.
  nav->pop(false);
  // The flag is changed on the logged-in record after the board has opened, so the check happens
  // when "提交" is tapped.
  LoginedUser::getLoginedUser()->isExpUser = "true";
  write(board, "祝福");
  EXPECT_EQ(lastToastText(), "该功能无操作权限");
  // The server still holds one message, so the refused wish never reached it.
  EXPECT_EQ(msgServer().chat().messages().size(), 1u);
}

}  // namespace
}  // namespace ql
