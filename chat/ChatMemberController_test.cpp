/*
 * Checks the members page against the local peer: the layout numbers, rebuilding on a repeated
 * details answer, the invitation limit and duplicate check, the answer timeout and lost-connection
 * failure, local clearing, and leaving. SetUp stores five users and an ordinary group holding all
 * five, both in the app's store and on the peer. Opening the page therefore yields five members
 * plus the invite cell.
 */
#include "chat/ChatMemberController.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "chat/ChatFixture.h"
#include "chat/ChatMemberControllerLayout.h"
#include "contacts/ContactViewController.h"
#include "foundation/Toast.h"
#include "msgclient/MsgNotice.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainControllerV2.h"
#include "store/MsgListDao.h"

namespace ql {
namespace {

// An ordinary group (type 0) that the peer knows with all five members. The fixture's kGroup
// serves as the class group.
const std::string kAdHoc = "g0000000000000000000000000adhoc1";

class ChatMemberControllerTest : public test::ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    std::vector<UserItem> users;
    for (const auto& [id, name] :
         std::vector<std::pair<std::string, std::string>>{{peer::kWangId, "王芳"},
                                                          {peer::kLiId, "李强"},
                                                          {peer::kZhangId, "张伟"},
                                                          {peer::kChenId, "陈静"},
                                                          {peer::kZhaoId, "赵敏"}}) {
      UserItem u;
      u.accountId = id;
      u.name = name;
      users.push_back(u);
    }
    UserDao::addOrModifyUserBatch(users);
    MsgGroupItem group;
    group.uuid = kAdHoc;
    group.name = "李强,张伟";
    group.type = 0;
    MsgGroupDao::addOrModifyGroup(group);
    msgServer().chat().putGroup(peer::GroupDetail{
        kAdHoc,
        "李强,张伟",
        "",
        {peer::kWangId, peer::kLiId, peer::kZhangId, peer::kChenId, peer::kZhaoId}});
  }
  // The chat on the group, then its members page once the details arrived.
  std::shared_ptr<ChatMemberController> openMembers(const std::string& groupId,
                                                    int32_t groupType = 0) {
    // toType 2 opens a group chat. The members page is pushed on top without animation, and the
    // wait lasts until the details answer builds its layout.
    chat = openChat(groupId, 2, groupType);
    auto members = std::make_shared<ChatMemberController>();
    members->groupId = groupId;
    members->chatController = chat;
    nav->push(members, false);
    // On failure, prints how many details requests the peer received and the last toast.
    EXPECT_TRUE(runUntil([&] { return members->layout() != nullptr; }))
        << msgServer().chat().groupDetails().size() << " " << test::lastToastText();
    return members;
  }
  std::shared_ptr<ChatController> chat;
};

TEST_F(ChatMemberControllerTest, AnOrdinaryGroupShowsItsGridTheInviteCellAndBothButtons) {
  loginMsgServer();
  auto page = openMembers(kAdHoc);
  EXPECT_EQ(page->title(), "群组成员");
  EXPECT_EQ(page->view()->backgroundColor(), ui::Color::white());
  EXPECT_FALSE(LoadingView::current());
  const auto& layout = *page->layout();
  ASSERT_EQ(layout.cells.size(), 6u);
  const double W = ui::Screen::bounds().width();
  const double cw = (W - 20) / 4;
  // Cell 5 is the invite cell in column 1, row 1, so x is cw + 10 and y is 98 + 20.
  EXPECT_EQ(layout.cells[5]->frame(), (ui::Rect{cw + 10, 98 + 20, cw, 98}));
  EXPECT_EQ(layout.cells[5]->tag(), 5);
  EXPECT_EQ(layout.gridView->frame().height(), 98 + 20 + 98 + 10);
  ASSERT_TRUE(layout.exitButton);
  EXPECT_EQ(layout.clearButton->frame(), (ui::Rect{12, 18, W - 24, 44}));
  EXPECT_EQ(layout.exitButton->frame(), (ui::Rect{12, 88, W - 24, 44}));
  // The band starts at the grid height of 226 plus 10. Its height of 150 is a 10-point top margin
  // plus two 70-point slots.
  EXPECT_EQ(layout.actionView->frame(), (ui::Rect{0, 236, W, 150}));
  EXPECT_EQ(layout.scrollView->contentSize(), (ui::Size{W, 236 + 150 + 10 + 64}));

  // A second details answer of this group rebuilds the page without doubling anybody.
  MsgNotice again;
  // Posted directly while nothing is awaited, so it exercises only the rebuild.
  again.values = Json{{"success", "1"}};
  auto group = std::make_shared<MsgGroupItem>();
  group->uuid = kAdHoc;
  group->memberAccountIds = {peer::kWangId, peer::kLiId, "not-cached"};
  again.msgGroupItem = group;
  platform::postNotification("GroupDetailRespPDU_NOTICE", again);
  EXPECT_EQ(page->members().size(), 2u);  // the uncached member is neither shown nor counted
  EXPECT_EQ(page->layout()->cells.size(), 3u);
}

TEST_F(ChatMemberControllerTest, AClassGroupHasNoInviteCellAndNoLeaving) {
  loginMsgServer();
  auto page = openMembers(kGroup, 1);
  EXPECT_EQ(page->groupType(), 1);
  EXPECT_EQ(page->layout()->cells.size(), page->members().size());
  EXPECT_FALSE(page->layout()->exitButton);
}

TEST_F(ChatMemberControllerTest, InvitationsKeepTheLimitAndPopToTheChat) {
  loginMsgServer();
  auto page = openMembers(kAdHoc);
  // The user "李强" is already a member, so the duplicate toast shows with the long duration of 3
  // seconds.
  page->addGroupMembers({peer::kLiId});
  EXPECT_EQ(test::lastToastText(), "您选择的李强已在群里了。");
  EXPECT_EQ(test::lastToastSeconds(), 3.0);

  std::vector<std::string> many;
  // 5 members plus 196 ids is 201, one over the limit.
  for (int i = 0; i < 196; ++i) many.push_back(fmt::format("x{}", i));
  page->addGroupMembers(many);
  EXPECT_EQ(test::lastToastText(), "群聊人数已超过1人，上限200人");

  // The picker below reacts to nothing; the answer pops the picker and the page.
  page->cellTapped(5);
  advance(ui::kTransitionSeconds);
  auto picker = std::dynamic_pointer_cast<ContactViewController>(nav->topViewController());
  ASSERT_TRUE(picker);
  picker->selectCompletedBlock(
      {"a1000000000000000000000000000091", "a1000000000000000000000000000092"});
  EXPECT_EQ(LoadingView::current()->labelText, "正在提交数据...");
  // Waits for the peer's answer. After the transition, the top of the stack is the chat again.
  ASSERT_TRUE(runUntil([&] { return !page->isWaiting(); }));
  advance(ui::kTransitionSeconds);
  auto creates = msgServer().chat().groupCreates();
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].isNew, 0);
  EXPECT_EQ(creates[0].members, (std::vector<std::string>{"a1000000000000000000000000000091",
                                                          "a1000000000000000000000000000092"}));
  EXPECT_EQ(nav->topViewController(), chat);
}

TEST_F(ChatMemberControllerTest, AWithheldInvitationEndsAfterThirtySeconds) {
  loginMsgServer();
  auto page = openMembers(kAdHoc);
  // The installed handler answers nothing, so only the timer can end the wait.
  msgServer().setHandler(0x1500, [](peer::MsgConnection&, const peer::Frame&) {});
  page->addGroupMembers({"a1000000000000000000000000000091"});
  advance(30);
  EXPECT_EQ(test::lastToastText(), "响应:邀请加入群组失败");
  EXPECT_FALSE(LoadingView::current());
  EXPECT_FALSE(page->isWaiting());

  // A lost connection ends the wait at once.
  page->addGroupMembers({"a1000000000000000000000000000092"});
  ASSERT_TRUE(page->isWaiting());
  // The quit notice fails the pending invitation at once, with the same toast as a timeout.
  platform::postNotification(kQuitNotification, MsgNotice{});
  EXPECT_FALSE(page->isWaiting());
  EXPECT_EQ(test::lastToastText(), "响应:邀请加入群组失败");
  EXPECT_FALSE(LoadingView::current());
}

TEST_F(ChatMemberControllerTest, ClearingEmptiesTheChatAndKeepsTheConversation) {
  loginMsgServer();
  namespace fs = std::filesystem;
  // voice.amr is named by a stored voice message; keep.jpg is named by none.
  const fs::path chatDir = platform::Sandbox::current().documents() / peer::kWangId / "chat";
  fs::create_directories(chatDir);
  for (const char* name : {"voice.amr", "keep.jpg"}) std::ofstream(chatDir / name) << "x";
  auto voice = message("m2", kAdHoc, 2, 5, MsgType::kVoice);
  voice.content = peer::kWangId + "/chat/voice.amr";
  MsgDetailDao::addOrModifyMsg(voice);
  MsgDetailDao::addOrModifyMsg(message("m1", kAdHoc, 2, 10));
  auto page = openMembers(kAdHoc);
  // Loads the stored messages into the chat so that clearing has something to empty.
  chat->loadChatData(true);
  page->clearButtonClick();
  auto sheet = ui::ActionSheet::top();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->tag, 100);
  // The destructive button of the clear sheet reaches clearHistory through the page's sheet
  // delegate.
  sheet->press(sheet->destructiveButtonIndex());
  EXPECT_TRUE(chat->chatDataList().empty());
  EXPECT_FALSE(MsgDetailDao::getMsgById("m1"));
  EXPECT_FALSE(fs::exists(chatDir / "voice.amr"));
  EXPECT_TRUE(fs::exists(chatDir / "keep.jpg"));  // no message names it
  // Clearing stays local: the group remains stored and the peer receives no leave request.
  EXPECT_TRUE(MsgGroupDao::getGroupById(kAdHoc));
  EXPECT_TRUE(msgServer().chat().groupExits().empty());
}

TEST_F(ChatMemberControllerTest, LeavingGoesHomeAndARefusalToasts) {
  loginMsgServer();
  auto page = openMembers(kAdHoc);
  // The peer answers the first leave with success 0, a refusal.
  msgServer().chat().setGroupExitSuccess(0);
  page->exitButtonClick();
  // Index 0 is the destructive button that the sheet delegate acts on.
  ui::ActionSheet::top()->press(0);
  ASSERT_TRUE(runUntil([] { return test::lastToastText() == "响应:退出群组失败"; }));
  // Restores the peer's default answer and reduces the group on the peer to the user alone.
  msgServer().chat().setGroupExitSuccess(std::nullopt);
  msgServer().chat().putGroup(peer::GroupDetail{kAdHoc, "李强,张伟", "", {peer::kWangId}});
  page->exitButtonClick();
  auto sheet = ui::ActionSheet::top();
  EXPECT_EQ(sheet->tag, 101);
  sheet->press(0);
  ASSERT_TRUE(runUntil([&] { return !page->isWaiting(); }));
  advance(ui::kTransitionSeconds);
  EXPECT_TRUE(std::dynamic_pointer_cast<MainControllerV2>(nav->topViewController()));
  auto exits = msgServer().chat().groupExits();
  // Both the refused leave and the accepted one reached the peer.
  ASSERT_EQ(exits.size(), 2u);
}

}  // namespace
}  // namespace ql
