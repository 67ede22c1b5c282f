/*
 * Tests the conversation list against the chat fixture, its store and its local HTTP peer. Each
 * test first writes groups, conversations and messages through the DAO helpers. It then pushes a
 * controller with openOnStack, so that loading and appearing read the store. Finally it reads the
 * result back through order() and row(). SetUp marks the class groups as already fetched, so only
 * the fetch test talks to the group endpoint, and that test clears the mark itself.
 */
#include "chat/ChatMsgViewController.h"

#include "chat/ChatFixture.h"
#include "chat/InitSystemGroupTask.h"
#include "chat/MessageCellV2.h"
#include "foundation/FileUtil.h"
#include "foundation/TavuAppUtils.h"
#include "msgclient/MsgNotice.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/settings/Settings.h"
#include "platform/ui/TestDriver.h"
#include "store/MsgListDao.h"
#include "store/SystemGroupMark.h"
#include "testpeer/HttpServer.h"

namespace ql {
namespace {

class ChatMsgViewControllerTest : public test::ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    // The class groups count as fetched unless a test says otherwise.
    SystemGroupMark::set(peer::kWangId);
    // The cells' images are compared by name in iconOf, so these three icon names must be
    // registered before any list is built.
    for (const char* name : {"icon_wdbq_default", "icon_ptqz_default", "icon_touxiang_default"})
      ui::Image::registerNamed(name);
  }
  std::string iconOf(int i) const {
    auto image = row(i)->icon->image();
    return image ? image->name() : "";
  }
  // Writes a conversation row for the test account. With minutesAgo 30, modifyTime is now minus 30
  // minutes and contactModifyTime is now minus 31 minutes. A fractional minutesAgo is truncated by
  // the int cast. With withModifyTime false, modifyTime stays unset, and only the contact time can
  // date the row.
  static void conversation(const std::string& toId, int32_t toType, double minutesAgo,
                           bool withModifyTime = true) {
    MsgListItem row;
    row.toId = toId;
    row.toType = toType;
    row.accountId = peer::kWangId;
    if (withModifyTime) row.modifyTime = now() - std::chrono::minutes(static_cast<int>(minutesAgo));
    row.contactModifyTime = now() - std::chrono::minutes(static_cast<int>(minutesAgo) + 1);
    MsgListDao::addOrModifyMsgList(row);
  }
  // The group is stored, then its type is written again through modifyGroupType.
  static void group(const std::string& id, const std::string& name, int32_t type) {
    MsgGroupItem g;
    g.uuid = id;
    g.name = name;
    g.type = type;
    MsgGroupDao::addOrModifyGroup(g);
    MsgGroupDao::modifyGroupType(g);
  }
  // Asks the table itself for section 0, row i. The result is null if that cell is not a
  // MessageCellV2.
  std::shared_ptr<MessageCellV2> row(int i) const {
    return std::dynamic_pointer_cast<MessageCellV2>(
        list->tableView->cellForRow(ui::IndexPath{0, i}));
  }
  // Returns the list's toIds in display order, with "" for a row without a toId.
  std::vector<std::string> order() const {
    std::vector<std::string> ids;
    for (const auto& item : list->msgList()) ids.push_back(item.toId.value_or(""));
    return ids;
  }
  std::shared_ptr<ChatMsgViewController> list;
};

TEST_F(ChatMsgViewControllerTest, ClassGroupsFirstAndWholeClassIdsPromoted) {
  auto user = LoginedUser::getLoginedUser();
  // Class ids are comma separated with spaces and a trailing comma. "3120" is one whole id, while
  // "12" only occurs inside one.
  user->classId = "3120, 30101,";
  LoginedUser::setLoginedUser(user);
  group("12", "兴趣小组", 0);       // a substring of a class id: stays ordinary
  group("3120", "三年级(2)班", 0);  // a whole class id: promoted on reading
  conversation(kGroup, 2, 30);
  conversation("12", 2, 5);
  conversation("3120", 2, 10);
  conversation(peer::kZhangId, 1, 1, false);
  for (int i = 0; i < 120; ++i) {
    auto m = message(fmt::format("u{:03d}", i), peer::kZhangId, 1, 100 + i);
    m.isReaded = false;
    MsgDetailDao::addOrModifyMsg(m);
  }
  list = openOnStack(std::make_shared<ChatMsgViewController>());
  EXPECT_EQ(list->title(), "班级群聊");
  // Loading reads (promoting "3120"), appearing reads again (showing it as a class group).
  EXPECT_EQ(order(), (std::vector<std::string>{"3120", kGroup, "12", peer::kZhangId}));
  EXPECT_EQ(MsgGroupDao::getGroupById(std::string("12"))->type, 0);
  EXPECT_EQ(iconOf(0), "icon_wdbq_default");
  EXPECT_EQ(iconOf(1), "icon_wdbq_default");
  EXPECT_EQ(iconOf(2), "icon_ptqz_default");
  EXPECT_EQ(iconOf(3), "icon_touxiang_default");
  EXPECT_TRUE(row(0)->unreadPoint->isHidden());
  EXPECT_EQ(row(3)->unreadPoint->text, "120");
  EXPECT_FALSE(row(3)->unreadPoint->isHidden());
  // Row 3 was written with no modify time, so a non-empty time label means the contact time was
  // used.
  EXPECT_FALSE(row(3)->time->text.empty());  // the contact time stands in
}

TEST_F(ChatMsgViewControllerTest, SwipeDeleteRemovesOnlyTheConversationsOwnFiles) {
  conversation(kGroup, 2, 30);
  conversation(peer::kZhangId, 1, 1);
  // A text naming a file the client wrote elsewhere leaves it alone; the picture goes.
  const std::string other = peer::kWangId + "/chat/keep/keep.jpg";
  platform::writeFileAtomically(FileUtil::documents() / other, "x");
  auto text = message("t1", peer::kZhangId, 1, 5);
  text.content = other;
  MsgDetailDao::addOrModifyMsg(text);
  const std::string own = peer::kWangId + "/chat/p1/p1_small.jpg";
  platform::writeFileAtomically(FileUtil::documents() / own, "y");
  // A picture message whose content is a path under the account's chat folder.
  auto picture = message("p1", peer::kZhangId, 1, 4, MsgType::kImage);
  picture.content = own;
  MsgDetailDao::addOrModifyMsg(picture);
  list = openOnStack(std::make_shared<ChatMsgViewController>());
  ASSERT_EQ(order(), (std::vector<std::string>{kGroup, peer::kZhangId}));
  // The class group in row 0 refuses the swipe delete.
  EXPECT_FALSE(ui::driver::swipeDelete(list->tableView, ui::IndexPath{0, 0}));
  ASSERT_TRUE(ui::driver::swipeDelete(list->tableView, ui::IndexPath{0, 1}));
  EXPECT_EQ(order(), (std::vector<std::string>{kGroup}));
  EXPECT_TRUE(MsgListDao::getMsgListsByAccountId(peer::kWangId).size() == 1);
  EXPECT_FALSE(MsgDetailDao::hasMsgById(std::string("t1")));
  EXPECT_TRUE(FileUtil::exists(other, false));
  EXPECT_FALSE(FileUtil::exists(own, false));
  ASSERT_TRUE(list->line);
  // With one row left, the line is placed at this y below it.
  EXPECT_EQ(list->line->frame().y(), 47.5);
}

TEST_F(ChatMsgViewControllerTest, TheClassGroupsAreFetchedOncePerAccount) {
  // The fetch mark is kept in settings under this key plus the account id. Only "1" and "true"
  // count as fetched, so a missing mark, "0" and the upper-case "TRUE" each cause one request.
  const std::string key = std::string("init.systemgroup.key") + peer::kWangId;
  struct Case {
    std::optional<std::string> mark;
    size_t requests;
  };
  for (const Case& c :
       {Case{std::nullopt, 1}, Case{"0", 1}, Case{"TRUE", 1}, Case{"1", 0}, Case{"true", 0}}) {
    SystemGroupMark::remove(peer::kWangId);
    if (c.mark) platform::Settings::standard().setString(key, *c.mark);
    http().clearLog();
    list = openOnStack(std::make_shared<ChatMsgViewController>());
    ASSERT_TRUE(settle());
    EXPECT_EQ(http().requestCount(InitSystemGroupTask::kPath), c.requests) << c.mark.value_or("-");
    if (c.requests) {
      EXPECT_TRUE(SystemGroupMark::isSet(peer::kWangId));
    }
    // Popping to root lets the next case open a fresh controller, which loads and checks the mark
    // again.
    nav->popToRoot(false);
  }
  // Failures leave the mark unset; "refresh_group_list" fetches again.
  SystemGroupMark::remove(peer::kWangId);
  // The first fetch fails with a server error, and the mark stays unset.
  http().setFault("POST", InitSystemGroupTask::kPath, {peer::Fault::Kind::Status500}, 1);
  list = openOnStack(std::make_shared<ChatMsgViewController>());
  ASSERT_TRUE(waitForRequests(InitSystemGroupTask::kPath, 1));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(SystemGroupMark::isSet(peer::kWangId));
  // A reply whose success is "false" also leaves the mark unset.
  http().replyOnce("POST", InitSystemGroupTask::kPath,
                   peer::Reply::json(Json{{"success", "false"}, {"message", "不行"}}));
  TavuAppUtils::postNotificationName("refresh_group_list");
  ASSERT_TRUE(waitForRequests(InitSystemGroupTask::kPath, 2));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(SystemGroupMark::isSet(peer::kWangId));
  // The third attempt uses the peer's normal reply. Its success sets the mark and re-reads the
  // list, which then holds kGroup.
  TavuAppUtils::postNotificationName("refresh_group_list");
  ASSERT_TRUE(runUntil([] { return SystemGroupMark::isSet(peer::kWangId); }));
  EXPECT_EQ(order(), (std::vector<std::string>{kGroup}));
}

TEST_F(ChatMsgViewControllerTest, ATapOpensTheChatAndAPushBehindItRereadsTheList) {
  conversation(kGroup, 2, 30);
  list = openOnStack(std::make_shared<ChatMsgViewController>());
  ASSERT_TRUE(ui::driver::selectRow(list->tableView, ui::IndexPath{0, 0}));
  advance(ui::kTransitionSeconds);
  auto chat = std::dynamic_pointer_cast<ChatController>(nav->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->toId, kGroup);
  EXPECT_EQ(chat->toType, 2);
  EXPECT_EQ(chat->groupType, 1);
  // The chat receives the row's own modifyTime from the list.
  EXPECT_EQ(chat->modifyTime, list->msgList()[0].modifyTime);
  // Waits until a page-view upload carries kPageView in its mListStr parameter.
  ASSERT_TRUE(runUntil([&] {
    for (const auto& r : http().requestsTo("/api/uploadModuleMining.htm"))
      if (r.param("mListStr").value_or("").find("102007") != std::string::npos) return true;
    return false;
  }));
  // A stored push re-reads the list behind the chat.
  conversation(peer::kZhangId, 1, 0);
  MsgNotice n;
  n.values["success"] = "1";
  // The list is checked right after the post with no waiting. The notice is therefore handled at
  // once, even though the chat now covers the list.
  platform::NotificationCenter::defaultCenter().post("MsgToClientPDU_NOTICE", n);
  EXPECT_EQ(list->msgList().size(), 2u);
}

TEST_F(ChatMsgViewControllerTest, TheClassGroupsOnlyListHasNoDeleteAndGoesHome) {
  conversation(kGroup, 2, 30);
  conversation(peer::kZhangId, 1, 1);
  // Only the class group is listed; the person's conversation is left out.
  auto classes = openOnStack(std::make_shared<ClassMsgController>());
  ASSERT_EQ(classes->msgList().size(), 1u);
  EXPECT_FALSE(ui::driver::swipeDelete(classes->tableView, ui::IndexPath{0, 0}));
  // The left bar item leads back to the main screen instead of popping one level.
  ASSERT_TRUE(ui::driver::tapBarItem(classes->navigationItem().leftItems.at(0)));
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController()->screenName(), "MainControllerV2");
}

}  // namespace
}  // namespace ql
