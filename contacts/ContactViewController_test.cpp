/*
 * Drives the contacts screen against the fixture's peer HTTP and message servers, with the loop
 * clock advanced by hand. Most tests open a screen through open(), which pushes it with a showType
 * and waits until its layout exists. They then act as a user would, through the search field, the
 * tab strip, pick() and the bar buttons. Finally they check the requests sent, the cache, the
 * index titles, the picks and the screen left on top.
 */
#include "contacts/ContactViewController.h"

#include "chat/ChatFixture.h"
#include "contacts/ContactViewControllerLayout.h"
#include "foundation/TabMenuView.h"
#include "foundation/Toast.h"
#include "msgclient/GroupRespPDUHandle.h"
#include "platform/services/Application.h"
#include "platform/ui/NavigationController.h"
#include "store/CacheUtils.h"
#include "store/MsgGroupMemberDao.h"

namespace ql {
namespace {

// The teacher's address-book path; requestCount on it tells a fresh load apart from a build out of
// the cache.
constexpr const char* kTeacherBook = "/address/getAllParentAndColleagueIOS.htm";

class ContactViewControllerTest : public test::ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    // The book cache outlives a single test, so emptying it makes each test's first open fetch the
    // book.
    CacheUtils::sharedInstance().evictAll();
  }
  std::shared_ptr<ContactViewController> open(int showType) {
    auto screen = std::make_shared<ContactViewController>();
    screen->showType = showType;
    openOnStack(screen);
    // The layout only appears once a book is built (a failed load leaves it null), so this waits
    // for the load.
    EXPECT_TRUE(runUntil([&] { return screen->layout() != nullptr; }));
    return screen;
  }
  // Picks the rows whose shown name is one of `names` on the current tab.
  static void pick(ContactViewController& screen, const std::vector<std::string>& names) {
    auto& table = *screen.layout()->contactTableView;
    for (const auto& name : names) {
      for (int s = 0; s < table.numberOfSections(); ++s) {
        for (int r = 0; r < table.numberOfRows(s); ++r) {
          auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(
              table.cellForRow(ui::IndexPath{s, r}));
          // Goes through didSelectRow as a tap would. A row already picked is therefore dropped
          // again (see the second pick of 李强), and a name shown in two rows is selected twice.
          if (cell && cell->nameLabel->text == name) screen.didSelectRow(table, {s, r});
        }
      }
    }
  }
  std::shared_ptr<ui::ViewController> top() { return nav->topViewController(); }
};

TEST_F(ContactViewControllerTest, ATeacherLoadsOnceAndBuildsTheTabsInTheServersOrder) {
  // With the fixture's teacher logged in, mode 1 fetches the teacher book signed and without
  // invitation data. The tabs follow the server's order: the classes, then the colleagues, then
  // the class groups.
  auto screen = open(1);
  auto r = http().lastRequest(kTeacherBook);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r->param("isInvite"), "0");
  EXPECT_FALSE(r->param("needInviteInfo"));
  EXPECT_EQ(screen->tabNames(),
            (std::vector<std::string>{"三年级(1)班", "三年级(2)班", "同事", "班级群组"}));
  EXPECT_EQ(screen->title(), "班级私聊");
  EXPECT_FALSE(screen->isSelectUser());
  // Mode 1 stores the built book under the user's account id, so a later mode 1 screen can skip
  // the request.
  auto cached = CacheUtils::sharedInstance().get("key.for.contact_" + peer::kWangId);
  EXPECT_TRUE(std::any_cast<std::shared_ptr<AddressBook>>(&cached));

  // A second screen builds from the cache; the invitation mode has its own entry.
  auto again = open(1);
  EXPECT_EQ(http().requestCount(kTeacherBook), 1u);
  // Mode 4 misses that entry, asks with isInvite and needInviteInfo set, and shows no class-group
  // tab.
  auto invite = open(4);
  EXPECT_EQ(http().requestCount(kTeacherBook), 2u);
  EXPECT_EQ(http().lastRequest(kTeacherBook)->param("isInvite"), "1");
  EXPECT_EQ(http().lastRequest(kTeacherBook)->param("needInviteInfo"), "1");
  EXPECT_EQ(invite->title(), "邀请");
  EXPECT_EQ(invite->tabNames(), (std::vector<std::string>{"三年级(1)班", "三年级(2)班", "同事"}));
}

TEST_F(ContactViewControllerTest, AParentAsksForTheClassmatesBookWithoutTeacherFlags) {
  auto user = LoginedUser::getLoginedUser();
  user->accountId = peer::kZhangId;
  user->ownerType = "3";
  user->isClassChargeTeacher = "true";  // ignored for parents
  LoginedUser::setLoginedUser(user);
  // A parent uses the classmates path in both modes. Only the invitation mode adds needInviteInfo,
  // and the teacher path is never requested.
  for (int mode : {1, 4}) {
    auto screen = open(mode);
    auto r = http().lastRequest("/address/getClassmateParentAndTeacherIOS.htm");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
    EXPECT_FALSE(r->param("isInvite"));
    EXPECT_FALSE(r->param("isClassChargeTeacherStr"));
    EXPECT_EQ(r->param("needInviteInfo"),
              mode == 4 ? std::optional<std::string>("1") : std::nullopt);
  }
  EXPECT_EQ(http().requestCount(kTeacherBook), 0u);
}

TEST_F(ContactViewControllerTest, AFailedFirstLoadBuildsNothingAndStopsTheBar) {
  // Every request to the teacher path answers 500, so the first load fails. The screen is pushed
  // directly because open() would wait for a layout that never comes.
  http().setFault("*", kTeacherBook, peer::Fault{peer::Fault::Kind::Status500});
  auto screen = std::make_shared<ContactViewController>();
  openOnStack(screen);
  ASSERT_TRUE(runUntil([&] { return !screen->progressBar()->running; }));
  const auto texts = test::toastTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "获取数据失败"), texts.end());
  EXPECT_FALSE(screen->layout());
  EXPECT_FALSE(screen->progressBar()->running);
  // Without a book the side index still answers its 28 titles.
  EXPECT_EQ(screen->indexTitles().size(), 28u);
  // Nothing is cached, so the next open fetches again.
  EXPECT_FALSE(CacheUtils::sharedInstance().get("key.for.contact_" + peer::kWangId).has_value());
}

TEST_F(ContactViewControllerTest, SearchSurvivesATabChangeAndGroupsMatchByNameOnly) {
  auto screen = open(1);
  // The first class: 张伟, 陈静, Anna, 9号家长.
  EXPECT_EQ(screen->indexTitles(), (std::vector<std::string>{"#", "A", "C", "Z"}));
  struct Case {
    std::string word;
    std::vector<std::string> titles;
  };
  // Blank words, even only spaces, show the whole class. Matching is by pinyin and ignores case,
  // but a word with a leading space is not trimmed and so matches nothing.
  for (const auto& c :
       std::vector<Case>{{"", {"#", "A", "C", "Z"}},
                         {"   ", {"#", "A", "C", "Z"}},
                         {"ZHANG", {"#", "Z"}},  // 张伟, and 9号家长 through "jiazhang"
                         {"anna", {"A"}},
                         {" anna", {}}}) {
    screen->layout()->topSearchTextView->setText(c.word);
    screen->textFieldDidChange(*screen->layout()->topSearchTextView);
    EXPECT_EQ(screen->indexTitles(), c.titles) << "'" << c.word << "'";
  }
  // The word stays through a tab change and is applied to the new tab. The colleagues narrow to
  // one L section, and a group row matches only on its name.
  screen->layout()->topSearchTextView->setText("li");
  screen->textFieldDidChange(*screen->layout()->topSearchTextView);
  screen->layout()->tabMenuView->selectedAtIndex(2);  // 同事: 李强, 赵敏
  EXPECT_EQ(screen->indexTitles(), (std::vector<std::string>{"L"}));
  screen->layout()->tabMenuView->selectedAtIndex(3);  // the class group's name has no "li"
  EXPECT_TRUE(screen->indexTitles().empty());
}

TEST_F(ContactViewControllerTest, PicksKeepIdsAndNamesInStepAndCancelForgetsThem) {
  auto screen = open(1);
  // Selecting a row before picking starts adds nothing to the picks.
  screen->layout()->tabMenuView->selectedAtIndex(2);
  pick(*screen, {"李强"});
  EXPECT_TRUE(screen->selectAccountIds().empty());  // not picking yet
  // The group chat button starts picking and turns the right button into the confirm.
  screen->groupChatButtonClick();
  EXPECT_TRUE(screen->isSelectUser());
  EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title, "确定");
  pick(*screen, {"李强", "赵敏"});
  // Ids and names are kept in pick order, in two lists that change together.
  EXPECT_EQ(screen->selectAccountIds(), (std::vector<std::string>{peer::kLiId, peer::kZhaoId}));
  EXPECT_EQ(screen->selectNames(), (std::vector<std::string>{"李强", "赵敏"}));
  // Picking a picked row again removes it from both lists.
  pick(*screen, {"李强"});
  EXPECT_EQ(screen->selectAccountIds(), (std::vector<std::string>{peer::kZhaoId}));
  EXPECT_EQ(screen->selectNames(), (std::vector<std::string>{"赵敏"}));
  // Group rows are never picked.
  screen->layout()->tabMenuView->selectedAtIndex(3);
  pick(*screen, {"三年级(1)班"});
  EXPECT_EQ(screen->selectAccountIds().size(), 1u);
  // Cancel leaves picking, forgets every pick and restores the group chat button with no left
  // button.
  screen->cancelButtonClick();
  EXPECT_FALSE(screen->isSelectUser());
  EXPECT_TRUE(screen->selectAccountIds().empty());
  EXPECT_TRUE(screen->selectNames().empty());
  EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title, "群聊");
  EXPECT_FALSE(screen->navigationItem().leftBarButtonItem());
}

TEST_F(ContactViewControllerTest, ConfirmByPickCountAndMode) {
  // Mode 3 hands the picked ids to selectCompletedBlock on confirm, and an empty list when nothing
  // is picked.
  auto picker = open(3);
  std::vector<std::string> handed;
  picker->selectCompletedBlock = [&](const std::vector<std::string>& ids) { handed = ids; };
  picker->okButtonClick();
  EXPECT_TRUE(handed.empty());
  picker->layout()->tabMenuView->selectedAtIndex(2);
  pick(*picker, {"李强", "赵敏"});
  picker->okButtonClick();
  EXPECT_EQ(handed, (std::vector<std::string>{peer::kLiId, peer::kZhaoId}));
  EXPECT_EQ(top(), picker);  // the picker does not close itself

  // In mode 1, confirming a single pick opens a one-to-one chat (toType 1) after the push
  // transition, and the picks are kept.
  auto screen = open(1);
  screen->layout()->tabMenuView->selectedAtIndex(2);
  screen->groupChatButtonClick();
  pick(*screen, {"李强"});
  screen->okButtonClick();
  advance(ui::kTransitionSeconds);
  auto chat = std::dynamic_pointer_cast<ChatController>(top());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->toId, peer::kLiId);
  EXPECT_EQ(chat->toType, 1);
  EXPECT_EQ(screen->selectAccountIds().size(), 1u);  // the picks stay
}

TEST_F(ContactViewControllerTest, AGroupChatIsCreatedOverTheLongConnectionThenReopened) {
  // Two picks make a group. Confirm shows the loading view and sends one create over the logged-in
  // message connection, tagged with a 32-character match id.
  loginMsgServer();
  auto screen = open(1);
  screen->layout()->tabMenuView->selectedAtIndex(2);
  screen->groupChatButtonClick();
  pick(*screen, {"赵敏", "李强"});
  screen->okButtonClick();
  ASSERT_TRUE(LoadingView::current());
  const std::string matchId = screen->pendingMatchId();
  EXPECT_EQ(matchId.size(), 32u);
  ASSERT_TRUE(runUntil([&] { return !msgServer().chat().groupCreates().empty(); }));
  ASSERT_TRUE(
      runUntil([&] { return std::dynamic_pointer_cast<ChatController>(top()) != nullptr; }));
  auto creates = msgServer().chat().groupCreates();
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].isNew, 1);
  // The members are the picked people plus the user, sorted. The name joins the picked names in
  // pick order.
  std::vector<std::string> members{peer::kWangId, peer::kLiId, peer::kZhaoId};
  std::sort(members.begin(), members.end());
  EXPECT_EQ(creates[0].members, members);
  EXPECT_EQ(creates[0].name, "赵敏,李强");
  advance(ui::kTransitionSeconds);
  auto chat = std::dynamic_pointer_cast<ChatController>(top());
  ASSERT_TRUE(chat);
  // Once the answer comes, a group chat (toType 2) opens, the group is stored with the hash of the
  // sorted members, and the loading view is gone.
  EXPECT_EQ(chat->toType, 2);
  const std::string groupId = chat->toId;
  auto stored = MsgGroupDao::getGroupById(groupId);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->memberHash, groupMemberHash(members));
  EXPECT_FALSE(LoadingView::current());

  // The same people again: no PDU, the stored group opens.
  nav->popTo(screen, false);
  screen->okButtonClick();
  advance(ui::kTransitionSeconds);
  chat = std::dynamic_pointer_cast<ChatController>(top());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->toId, groupId);
  EXPECT_EQ(msgServer().chat().groupCreates().size(), 1u);

  // Once the user has left it, it is not reused.
  MsgGroupMemberDao::removeGroupMember(groupId, peer::kWangId);
  nav->popTo(screen, false);
  screen->okButtonClick();
  // A second create is sent once the user is no longer a member.
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().groupCreates().size() == 2; }));
}

TEST_F(ContactViewControllerTest, AWithheldOrForeignAnswerEndsTheWaitOnTheClock) {
  loginMsgServer();
  // The handler swallows the frames of kind 0x1500 that the confirm sends, so no answer arrives
  // and the wait goes on.
  msgServer().setHandler(0x1500, [](peer::MsgConnection&, const peer::Frame&) {});
  auto screen = open(1);
  screen->layout()->tabMenuView->selectedAtIndex(2);
  screen->groupChatButtonClick();
  pick(*screen, {"赵敏", "李强"});
  screen->okButtonClick();
  ASSERT_TRUE(runUntil([&] { return msgServer().receivedCount(0x1500) == 1; }));
  // This id is what ties an answer to the pending request.
  const std::string matchId = screen->pendingMatchId();
  // Answers of other requests, or without a key, change nothing.
  for (const Json& values :
       {Json{{"success", "1"}, {"groupId", "g-other"}},
        Json{{"success", "1"}, {"groupId", "g-other"}, {"key_retmatchid", "another"}}}) {
    MsgNotice n;
    n.values = values;
    platform::postNotification("GroupCreateRespPDU_NOTICE", n);
  }
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(LoadingView::current());
  // After 30 s on the loop clock, the wait ends with the failure toast and the loading view goes.
  advance(30);
  EXPECT_EQ(test::lastToastText(), "响应:创建群组失败");
  EXPECT_FALSE(LoadingView::current());
  // An answer with the right id that comes after the wait has ended opens nothing.
  MsgNotice late;
  late.values = Json{{"success", "1"}, {"groupId", "g-late"}, {"key_retmatchid", matchId}};
  platform::postNotification("GroupCreateRespPDU_NOTICE", late);
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(top(), screen);
}

TEST_F(ContactViewControllerTest, TheIndexTipStaysUpUntilASecondAfterTheLastTouch) {
  auto screen = open(1);
  auto& table = *screen->layout()->contactTableView;
  // Touching "C" answers its section, 2 among #, A, C, Z, and shows the tip.
  EXPECT_EQ(screen->sectionForSectionIndexTitle(table, "C", 5), 2);
  EXPECT_TRUE(screen->isShowTips());
  EXPECT_FALSE(screen->layout()->tipLabel->isHidden());
  advance(0.6);
  // This touch at 0.6 s restarts the one-second timer. The tip is therefore still up at 1.2 s and
  // has shrunk by 1.7 s.
  screen->sectionForSectionIndexTitle(table, "Z", 6);
  EXPECT_EQ(screen->layout()->tipLabel->text, "Z");
  advance(0.6);
  EXPECT_TRUE(screen->isShowTips());  // 1.2 s after the first touch
  advance(0.5);
  EXPECT_FALSE(screen->isShowTips());
  EXPECT_FALSE(screen->layout()->tipLabel->isHidden());  // shrunk, not hidden
}

TEST_F(ContactViewControllerTest, SmsOpensOnlyAPlainNumber) {
  struct Case {
    std::string phone;
    std::optional<std::string> url;
  };
  // Blank input gives no number. Dashes and spaces are dropped and a leading plus is kept, while
  // letters or extra text make the input unusable.
  for (const auto& c : std::vector<Case>{{"", std::nullopt},
                                         {"   ", std::nullopt},
                                         {"139-0000 0004", "sms://13900000004"},
                                         {"+8613900000004", "sms://+8613900000004"},
                                         {"abc123", std::nullopt},
                                         {"13900000004&body=hi", std::nullopt}}) {
    const auto number = ContactViewController::smsNumber(c.phone);
    EXPECT_EQ(number ? std::optional("sms://" + *number) : std::nullopt, c.url) << c.phone;
  }
}

TEST_F(ContactViewControllerTest, DiallingToastsAndIgnoresTapsInFlight) {
  auto screen = open(1);
  // The second call comes while the first is in flight and sends nothing, so only one dial request
  // reaches the server.
  screen->callUser("20002");
  screen->callUser("20002");
  ASSERT_TRUE(runUntil([] { return test::lastToastText() == "拨打成功，等待回拨到您的手机"; }));
  EXPECT_EQ(http().requestCount("/lb/lbClickDial.htm"), 1u);
  auto r = http().lastRequest("/lb/lbClickDial.htm");
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r->param("toUserId"), "20002");
  // An id the server refuses ends in the failure toast.
  screen->callUser("nobody");
  ASSERT_TRUE(runUntil([] { return test::lastToastText() == "拨打失败"; }));
}

}  // namespace
}  // namespace ql
