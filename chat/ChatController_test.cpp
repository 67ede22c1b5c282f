#include "chat/ChatController.h"

#include "foundation/NetworkState.h"
#include "messages/boxes/HomeworkViewController.h"
#include "messages/compose/Message.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailItem.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class ChatControllerTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    NetworkState::setNetworkEnabled(true);
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kZhangId;  // a parent of the class
    LoginedUser::setLoginedUser(user);
    chat = openOnStack(std::make_shared<ChatController>());
  }
  static MsgDetailItem card(std::optional<std::string> uuid) {
    MsgDetailItem item;
    item.uuid = std::move(uuid);
    item.msgType = 13;
    item.toType = 2;
    return item;
  }
  std::shared_ptr<ChatController> chat;
};

TEST_F(ChatControllerTest, AHomeworkCardOpensTheHomeworkWithoutDeletion) {
  chat->selectHomeworkMsg(card("h30101-0001"));
  ASSERT_TRUE(runUntil([] { return presentedNav() != nullptr; }));
  advance(ui::kTransitionSeconds);
  auto detail =
      std::dynamic_pointer_cast<HomeworkViewController>(presentedNav()->topViewController());
  ASSERT_TRUE(detail);
  const auto& m = *detail->message;
  EXPECT_EQ(m.messageId, "h30101-0001");
  EXPECT_EQ(m.title, "语文作业");
  EXPECT_EQ(m.homeWorkVoiceLength, 1);
  EXPECT_EQ(m.picTip, "48,64");
  EXPECT_FALSE(m.creationTimeDate);
  EXPECT_EQ(detail->layout()->senderLabel->text, "发件人：王芳");
  EXPECT_FALSE(detail->navigationItem().rightBarButtonItem());
  auto r = http().lastRequest(ChatController::kHomeworkPath);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r->param("messageId"), "h30101-0001");
}

TEST_F(ChatControllerTest, ADeletedOrUnknownCardOpensNothing) {
  chat->selectHomeworkMsg(card(std::nullopt));
  EXPECT_EQ(lastToastText(), "消息已经被删除");
  chat->selectHomeworkMsg(card("h-unknown"));
  ASSERT_TRUE(waitForRequests(ChatController::kHomeworkPath, 1));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(presentedNav());
}

}  // namespace
}  // namespace ql
