#pragma once
// Test-only: the app's stack against the local peer with the demo teacher logged in, the class
// group and its members in the store, and the message client logged in to the peer's message
// server on demand. Seeds conversations and opens chat screens as the list does.
#include <memory>
#include <string>

#include "chat/ChatCellData.h"
#include "chat/ChatController.h"
#include "chat/ChatTableViewCell.h"
#include "foundation/MUITextView.h"
#include "foundation/SecurityUtils.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/PullHistoryLoader.h"
#include "shell/MainControllerV2.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/UserDao.h"
#include "testing/ScreenFixture.h"
#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"

namespace ql::test {

class ChatFixture : public PeerScreenFixture {
 protected:
  inline static const std::string kGroup = "g3010100000000000000000000000001";

  void SetUp() override {
    PeerScreenFixture::SetUp();
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kWangId;
    user->userId = "20001";
    user->ownerType = "2";
    user->phone = "13900000001";
    user->classId = "30101";
    user->autoLogin = "true";
    LoginedUser::setLoginedUserAndSaveToFile(user);
    MsgGroupItem group;
    group.uuid = kGroup;
    group.name = "三年级(1)班";
    group.type = 1;
    MsgGroupDao::addOrModifyGroup(group);
  }
  void TearDown() override {
    MsgClientMng::sharedMsgClientMng().disConnect();
    PeerScreenFixture::TearDown();
  }
  // The home page under a chat logs the account in when it loads; that connection is dropped
  // first, so the login waited for is the test's own. The wait is for the client's own current
  // connection to be accepted: a ready count alone can be met by a ready message of the dropped
  // connection that the server reads late.
  void loginMsgServer() {
    auto& mng = MsgClientMng::sharedMsgClientMng();
    msgServer().setLoginResult(0);
    pushMainFrame();
    mng.disConnect();
    ASSERT_TRUE(settle());
    const size_t ready = msgServer().readyCount();
    ASSERT_TRUE(mng.initByUserName(peer::kWangId, SecurityUtils::md5HexDigest(peer::kWangId)));
    ASSERT_TRUE(runUntil(
        [&] { return mng.rncfclient().isLoginAccepted() && msgServer().readyCount() > ready; }));
  }
  static platform::TimePoint now() { return platform::MainLoop::main().now(); }

  // A stored message of the conversation, `secondsAgo` before now.
  static MsgDetailItem message(const std::string& uuid, const std::string& toId, int32_t toType,
                               double secondsAgo, int32_t msgType = MsgType::kText) {
    MsgDetailItem m;
    m.uuid = uuid;
    m.accountId = peer::kWangId;
    m.fromAccountId = peer::kZhangId;
    m.toType = toType;
    m.toId = toId;
    m.msgType = msgType;
    m.content = "m " + uuid;
    m.receiveTime = now() - std::chrono::microseconds(static_cast<int64_t>(secondsAgo * 1e6));
    return m;
  }

  std::shared_ptr<ChatController> openChat(const std::string& toId, int32_t toType,
                                           int32_t groupType = 0) {
    auto chat = std::make_shared<ChatController>();
    chat->toId = toId;
    chat->toType = toType;
    chat->groupType = groupType;
    return openOnStack(chat);
  }
  // What the table shows in the row.
  static std::shared_ptr<ChatTableViewCell> cell(const ChatController& chat, int row) {
    return std::dynamic_pointer_cast<ChatTableViewCell>(
        chat.layout()->tableView->cellForRow(ui::IndexPath{0, row}));
  }
  static std::vector<std::string> uuids(const ChatController& chat) {
    std::vector<std::string> out;
    for (const auto& r : chat.chatDataList()) out.push_back(r->msgDetailItem->uuid.value_or(""));
    return out;
  }
};

}  // namespace ql::test
