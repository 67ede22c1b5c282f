// The recipient chooser opened from the real form composer against the local peer: tabs and
// letter sections, the per-kind cache, search across tabs, ticking and select-all keeping the
// composer's lists in step, the hand-back, a failed load and the index tip.
#include "messages/compose/AddressList4TavuMsg.h"

#include <gtest/gtest.h>

#include "account/LoginScreenFixture.h"
#include "contacts/ContactTableViewCell.h"
#include "contacts/ContactViewControllerLayout.h"
#include "foundation/TabMenuView.h"
#include "foundation/TavuAppUtils.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/MessageEditViewControllerLayout.h"
#include "platform/services/Analytics.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"

namespace ql {
namespace {

using Composer = MessageEditViewController;
// The colleague and parent list requests; their request counts show whether a chooser asked the
// peer or read the cache.
const char* kColleagues = "/message/getColleagueList.htm";
const char* kParents = "/message/getReceiverList2.htm";

class AddressList4TavuMsgTest : public test::LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    // Emptying the cache keeps one test's lists from sparing the next test its request.
    CacheUtils::sharedInstance().evictAll();
    auto user = std::make_shared<LoginedUser>();
    // This account id is the one the cache keys are built from.
    user->accountId = test::kWangId;
    user->name = "王芳";
    user->ownerType = "2";
    user->isClassChargeTeacher = "true";
    user->autoLogin = "true";
    LoginedUser::setLoginedUser(user);
    pushMainFrame();
  }
  // A composer of the kind, then its recipients row; waits until the lists are shown or failed.
  std::shared_ptr<AddressList4TavuMsg> openChooser(int messageType) {
    composer = std::make_shared<Composer>();
    composer->type = 1;
    composer->messageType = messageType;
    nav->push(composer, false);
    // Selecting the composer's receivers row pushes the chooser, found afterwards as the top
    // controller.
    EXPECT_TRUE(ui::driver::selectRow(composer->layout()->tableView, {0, Composer::kReceiverRow}));
    advance(ui::kTransitionSeconds);
    auto chooser = std::dynamic_pointer_cast<AddressList4TavuMsg>(nav->topViewController());
    EXPECT_TRUE(chooser);
    if (!chooser) return nullptr;
    EXPECT_TRUE(settle());
    return chooser;
  }
  static std::shared_ptr<ui::TableView> table(const std::shared_ptr<AddressList4TavuMsg>& c) {
    return c->layout()->contactTableView;
  }
  // Section letter -> names shown, read from the table.
  static std::vector<std::pair<std::string, std::vector<std::string>>> shown(
      const std::shared_ptr<AddressList4TavuMsg>& c) {
    // Pairs each index title with the names its rows show; "?" marks a row whose cell is not a
    // contact cell.
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    auto t = table(c);
    auto titles = t->sectionIndexTitles();
    for (int s = 0; s < t->numberOfSections(); ++s) {
      std::vector<std::string> names;
      for (int r = 0; r < t->numberOfRows(s); ++r) {
        auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(t->cellForRow({s, r}));
        names.push_back(cell ? cell->nameLabel->text : "?");
      }
      out.emplace_back(titles.at(s), names);
    }
    return out;
  }
  // Taps the row showing `name`.
  static void tick(const std::shared_ptr<AddressList4TavuMsg>& c, const std::string& name) {
    // Taps the first row whose label matches, and fails the test when no row shows that name.
    auto t = table(c);
    for (int s = 0; s < t->numberOfSections(); ++s) {
      for (int r = 0; r < t->numberOfRows(s); ++r) {
        auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(t->cellForRow({s, r}));
        if (cell && cell->nameLabel->text == name) {
          ASSERT_TRUE(ui::driver::selectRow(t, {s, r}));
          return;
        }
      }
    }
    FAIL() << "no row " << name;
  }
  static bool checked(const std::shared_ptr<AddressList4TavuMsg>& c, const std::string& name) {
    auto t = table(c);
    for (int s = 0; s < t->numberOfSections(); ++s) {
      for (int r = 0; r < t->numberOfRows(s); ++r) {
        auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(t->cellForRow({s, r}));
        // Tag 1 on the box means the row is ticked.
        if (cell && cell->nameLabel->text == name) return cell->checkBoxButton->tag() == 1;
      }
    }
    return false;
  }
  std::shared_ptr<Composer> composer;
};

using Sections = std::vector<std::pair<std::string, std::vector<std::string>>>;

TEST_F(AddressList4TavuMsgTest, KindsReadTheirListsIntoTabsAndSectionsAndCacheThem) {
  auto c = openChooser(11);
  ASSERT_TRUE(c && c->layout());
  EXPECT_EQ(c->title(), "选择收件人");
  EXPECT_FALSE(c->progressBar()->isHidden());
  // Two groups named alike give one tab with the later group's users.
  EXPECT_EQ(c->tabNames(), (std::vector<std::string>{"语文组", "数学组"}));
  // 王芳 has the W section to itself, while 周敏 and 赵敏 share Z.
  EXPECT_EQ(shown(c), (Sections{{"W", {"王芳"}}, {"Z", {"周敏", "赵敏"}}}));
  // The last 44 is the trim buildLayout makes for the bottom bar.
  EXPECT_EQ(table(c)->frame().height(),
            ui::Screen::bounds().height() - 64 - 86 - 44);  // room for the bottom bar
  ASSERT_TRUE(c->navigationItem().rightBarButtonItem());
  c->layout()->tabMenuView->selectedAtIndex(1);
  // Latin names sort into letter sections beside Chinese ones, lower-case "dan" under D.
  EXPECT_EQ(shown(c), (Sections{{"A", {"Anna"}}, {"D", {"dan"}}, {"L", {"李强"}}}));
  EXPECT_TRUE(std::any_cast<std::shared_ptr<const Json>>(
      CacheUtils::sharedInstance().get(CacheKeys::make(CacheKeys::kTsly, test::kWangId))));
  EXPECT_TRUE(platform::Analytics::shared().pageEvents().size() >= 1u);
  // The latest page event is this screen's begin under its page name.
  EXPECT_EQ(platform::Analytics::shared().pageEvents().back(),
            (platform::Analytics::PageEvent{true, "通讯录——家校消息"}));

  // A second opening reads the cache.
  ASSERT_TRUE(ui::driver::tapBack(nav));
  advance(ui::kTransitionSeconds);
  auto again = openChooser(11);
  ASSERT_TRUE(again && again->layout());
  // Still one colleague request: the second chooser read its lists from the cache.
  EXPECT_EQ(http().requestCount(kColleagues), 1u);
  EXPECT_EQ(again->tabNames().size(), 2u);

  // A remark asks for the parents; a digit-led name goes under "#", first.
  auto parents = openChooser(12);
  ASSERT_TRUE(parents && parents->layout());
  EXPECT_EQ(http().requestCount(kParents), 1u);
  EXPECT_EQ(parents->tabNames(), (std::vector<std::string>{"三年级(1)班", "三年级(2)班"}));
  // "#" sorts ahead of the letters.
  EXPECT_EQ(shown(parents),
            (Sections{{"#", {"9号家长"}}, {"A", {"Anna"}}, {"C", {"陈静"}}, {"Z", {"张伟"}}}));
  EXPECT_TRUE(std::any_cast<std::shared_ptr<const Json>>(
      CacheUtils::sharedInstance().get(CacheKeys::make(CacheKeys::kRcbx, test::kWangId))));
}

TEST_F(AddressList4TavuMsgTest, SearchSurvivesATabChangeAndWithoutTabsNothingMoves) {
  auto c = openChooser(11);
  ASSERT_TRUE(c && c->layout());
  c->layout()->tabMenuView->selectedAtIndex(1);
  // Typing on tab 1 filters case-insensitively, keeping Anna and dan.
  ASSERT_TRUE(ui::driver::type(c->layout()->topSearchTextView, "AN"));
  EXPECT_EQ(shown(c), (Sections{{"A", {"Anna"}}, {"D", {"dan"}}}));
  c->layout()->tabMenuView->selectedAtIndex(0);
  // The search stays on tab 0, where no name matches, so no sections remain.
  EXPECT_EQ(shown(c), Sections{});
  ASSERT_TRUE(ui::driver::clear(c->layout()->topSearchTextView));
  // Clearing the search brings back tab 0's W and Z sections.
  EXPECT_EQ(shown(c).size(), 2u);

  // With the cache empty the next opening asks again, and the peer now answers with no groups.
  CacheUtils::sharedInstance().evictAll();
  http().reply("POST", kColleagues, peer::Reply::success({{"objectGroupList", Json::array()}}));
  auto empty = openChooser(11);
  ASSERT_TRUE(empty && empty->layout());
  EXPECT_FALSE(empty->layout()->tabMenuView);
  EXPECT_EQ(table(empty)->sectionIndexTitles(), TavuAppUtils::getLetterArray());
  ASSERT_TRUE(ui::driver::type(empty->layout()->topSearchTextView, "a"));
  EXPECT_EQ(table(empty)->sectionIndexTitles(), TavuAppUtils::getLetterArray());
  // Without tabs refreshContactData returns early, so the index stays the full letter array, each
  // section with no rows.
  EXPECT_EQ(table(empty)->numberOfSections(), 28);
  EXPECT_EQ(table(empty)->numberOfRows(0), 0);
}

TEST_F(AddressList4TavuMsgTest, TickingAndSelectAllKeepTheComposersListsInStep) {
  auto c = openChooser(11);
  ASSERT_TRUE(c && c->layout());
  c->layout()->tabMenuView->selectedAtIndex(1);
  tick(c, "Anna");
  EXPECT_TRUE(checked(c, "Anna"));
  ASSERT_TRUE(c->operateBar());
  EXPECT_EQ(c->operateBar()->frame(), (ui::Rect{0, ui::Screen::bounds().height() - 64 - 44,
                                                ui::Screen::bounds().width(), 44}));
  EXPECT_EQ(c->selectCountLabel()->text, "已选1人");
  // The box stays unchecked because dan and 李强 in view are not chosen.
  EXPECT_EQ(c->checkAllButton()->tag(), 0);

  // Select-all on a filtered view adds only the users in view.
  ASSERT_TRUE(ui::driver::type(c->layout()->topSearchTextView, "an"));
  ASSERT_TRUE(ui::driver::pressReturn(c->layout()->topSearchTextView));  // the keyboard goes
  // Select-all adds only dan; Anna, already chosen, is not added again.
  ASSERT_TRUE(ui::driver::tap(c->checkAllButton()));
  EXPECT_TRUE(checked(c, "dan"));
  // Anna came first from the tick, dan was appended by select-all.
  EXPECT_EQ(*composer->receiverIds(), (std::vector<std::string>{"c2", "c3"}));
  EXPECT_EQ(*composer->relReceiverNames(), (std::vector<std::string>{"Anna", "dan"}));
  ASSERT_TRUE(ui::driver::clear(c->layout()->topSearchTextView));
  EXPECT_FALSE(checked(c, "李强"));
  EXPECT_EQ(c->checkAllButton()->tag(), 0);  // 李强 is in view and not chosen

  c->layout()->tabMenuView->selectedAtIndex(0);
  tick(c, "王芳");
  EXPECT_EQ(c->selectCountLabel()->text, "已选3人");  // every tab counts
  ASSERT_EQ(c->selectCountLabel()->spans.size(), 1u);
  // The count's color span starts after the two-character prefix.
  EXPECT_EQ(c->selectCountLabel()->spans[0].start, 2u);

  c->layout()->tabMenuView->selectedAtIndex(1);
  tick(c, "Anna");  // untick: its id and name go together
  EXPECT_EQ(*composer->receiverIds(), (std::vector<std::string>{"c3", peer::kWangId}));
  EXPECT_EQ(*composer->relReceiverNames(), (std::vector<std::string>{"dan", "王芳"}));

  // With everyone in view chosen the box shows checked; unticking one unchecks it.
  tick(c, "Anna");
  tick(c, "李强");
  // All three users of tab 1 are chosen, so the box shows checked.
  EXPECT_EQ(c->checkAllButton()->tag(), 1);
  tick(c, "dan");
  EXPECT_EQ(c->checkAllButton()->tag(), 0);
  ASSERT_TRUE(ui::driver::tap(c->checkAllButton()));  // checks all again
  // The second tap removes Anna, dan and 李强, leaving only 王芳 from tab 0, hence a count of one.
  ASSERT_TRUE(ui::driver::tap(c->checkAllButton()));  // and removes everyone in view
  EXPECT_EQ(*composer->receiverIds(), (std::vector<std::string>{peer::kWangId}));
  EXPECT_EQ(c->selectCountLabel()->text, "已选1人");
}

TEST_F(AddressList4TavuMsgTest, ConfirmHandsBackASummaryAndBackKeepsTheEdits) {
  // One name, three names and none, with the summary each should produce.
  struct Case {
    std::vector<std::string> names;
    const char* summary;
  } cases[] = {{{"Anna"}, "Anna"}, {{"Anna", "dan", "李强"}, "Anna等"}, {{}, ""}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.summary);
    auto c = openChooser(11);
    ASSERT_TRUE(c && c->layout());
    // An old summary is set first so each case shows confirm replacing it, even with "".
    composer->setReceiverName("旧的");
    c->layout()->tabMenuView->selectedAtIndex(1);
    for (const auto& n : k.names) tick(c, n);
    ASSERT_TRUE(ui::driver::tapBarItem(c->navigationItem().rightBarButtonItem()));
    advance(ui::kTransitionSeconds);
    // Confirm pops the stack back to the composer.
    EXPECT_EQ(nav->topViewController(), composer);
    EXPECT_EQ(composer->receiverName(), k.summary);
    EXPECT_EQ(composer->relReceiverNames()->size(), k.names.size());
  }
  auto c = openChooser(11);
  c->layout()->tabMenuView->selectedAtIndex(1);
  tick(c, "dan");
  ASSERT_TRUE(ui::driver::tapBack(nav));
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(*composer->relReceiverNames(), (std::vector<std::string>{"dan"}));
  // Back skips confirm, so the summary does not name dan although the shared name list already
  // holds dan.
  EXPECT_EQ(composer->receiverName(), "");
}

TEST_F(AddressList4TavuMsgTest, AFailedLoadShowsTheToastCachesNothingAndAsksAgain) {
  // Only the first colleague request fails; later ones get the normal reply.
  http().replyOnce("POST", kColleagues, peer::Reply::failure("服务器忙"));
  auto c = openChooser(11);
  ASSERT_TRUE(c);
  // A failed load builds no layout, so there is no table and no done button either.
  EXPECT_FALSE(c->layout());
  EXPECT_EQ(lastToastText(), "获取数据失败");
  EXPECT_FALSE(c->progressBar()->running);
  EXPECT_FALSE(c->navigationItem().rightBarButtonItem());
  EXPECT_FALSE(CacheUtils::sharedInstance()
                   .get(CacheKeys::make(CacheKeys::kTsly, test::kWangId))
                   .has_value());
  ASSERT_TRUE(ui::driver::tapBack(nav));
  advance(ui::kTransitionSeconds);
  auto again = openChooser(11);
  ASSERT_TRUE(again && again->layout());
  // The second opening made a second request since nothing was cached.
  EXPECT_EQ(http().requestCount(kColleagues), 2u);
}

TEST_F(AddressList4TavuMsgTest, IndexTipShowsTheLetterAndHidesASecondAfterTheLastTouch) {
  // The parent kind's index titles are #, A, C and Z, so title 2 is C.
  auto c = openChooser(12);
  ASSERT_TRUE(c && c->layout());
  auto tip = c->layout()->tipLabel;
  EXPECT_TRUE(tip->isHidden());
  EXPECT_EQ(ui::driver::touchIndexTitle(table(c), 2), 2);  // "C"
  EXPECT_EQ(tip->text, "C");
  EXPECT_FALSE(tip->isHidden());
  // Still short of the one-second hide after the first touch.
  advance(0.8);
  EXPECT_EQ(ui::driver::touchIndexTitle(table(c), 3), 3);  // "Z"
  EXPECT_EQ(tip->text, "Z");
  advance(0.8);
  // The second touch restarted the timer, so 1.6 s after the first touch the tip still shows.
  EXPECT_FALSE(tip->isHidden());  // the hide moved with the second touch
  // At 1.05 s after the second touch the timer has fired and the 0.2 s shrink is under way.
  advance(0.25);
  advance(0.25);
  // The shrink has ended and, with no touch since, its completion hid the tip.
  EXPECT_TRUE(tip->isHidden());
}

}  // namespace
}  // namespace ql
