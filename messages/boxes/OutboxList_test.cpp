/*
 * Drives the outbox lists against a fixture that fakes the HTTP peer, the navigation and
 * analytics, and checks each part in turn. The tests cover the request each member sends and its
 * bar, paging on a raw cursor, pulls that overlap a running request, replies of the wrong shape,
 * the layout of each row, and opening a detail and removing a deleted row. A last test reads the
 * read report made from a parent's receipt. Logs, toasts and the logged-in user are shared fixture
 * state, so the tests clear or reset them where counts matter.
 */
#include "messages/boxes/OutboxList.h"

#include <algorithm>

#include "foundation/DateUtils.h"
#include "messages/boxes/AchievementViewController.h"
#include "messages/boxes/BoxListFixture.h"
#include "messages/boxes/CommentViewController.h"
#include "messages/boxes/HomeworkViewController.h"
#include "messages/boxes/NoticeViewController.h"
#include "messages/compose/AchievementMsgViewController.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/SendHomeworkController.h"
#include "messages/compose/SendTavuMsgTask.h"

namespace ql {
namespace {

using Direction = peer::MessageBoxes::Direction;

constexpr const char* kOutboxPath = "/message/outbox.htm";

class OutboxListTest : public test::BoxListFixture {};

// The message outbox is left out of this table because it asks with a different receiverType.
TEST_F(OutboxListTest, EachMemberAsksForItsKindAndShowsItsBar) {
  struct Case {
    std::function<std::shared_ptr<OutboxList>()> make;
    const char* title;
    const char* pageName;
    const char* msgType;
    bool bar, pen;
  } cases[] = {
      {[] { return std::make_shared<NoticeOutbox>(); }, "发件箱－班级通知", "班级通知－发件箱", "2",
       true, true},
      {[] { return std::make_shared<HomeworkOutbox>(); }, "发件箱－班级作业", "家庭作业－发件箱",
       "3", true, true},
      {[] { return std::make_shared<AchievementOutbox>(); }, "发件箱－家校成绩", "家校成绩－发件箱",
       "5", true, false},
      {[] { return std::make_shared<CommentOutbox>(); }, "发件箱－日常表现", "日常表现－发件箱",
       "1", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Clearing the HTTP log and the analytics events makes the request count and the page events
    // belong to this case alone.
    http().clearLog();
    platform::Analytics::shared().clear();
    auto list = openList(c.make());
    EXPECT_EQ(list->title(), c.title);
    const auto sent = http().requestsTo(kOutboxPath);
    ASSERT_EQ(sent.size(), 1u);
    // The four list keys come first, and the signing key is appended after them.
    EXPECT_EQ(queryKeys(sent[0]), (std::vector<std::string>{"accountId", "receiverType", "msgType",
                                                            "endDateStr", "securyKey"}));
    EXPECT_EQ(sent[0].param("accountId"), peer::kWangId);
    EXPECT_EQ(sent[0].param("receiverType"), "3");
    EXPECT_EQ(sent[0].param("msgType"), c.msgType);
    EXPECT_EQ(sent[0].param("endDateStr"), "");
    EXPECT_EQ(sent[0].signature, peer::SignatureOutcome::Accepted);
    EXPECT_TRUE(sent[0].rawBody.empty());
    EXPECT_EQ(test::shows(list->layout()->operateBar), c.bar);
    EXPECT_EQ(test::shows(list->layout()->penBtn), c.pen);
    // The table fills the screen below the 64-high top area and leaves 44 for the bar when the
    // member shows one.
    EXPECT_EQ(table(list)->frame().height(), ui::Screen::bounds().height() - 64 - (c.bar ? 44 : 0));
    if (c.bar) {
      EXPECT_EQ(list->layout()->refreshTimeLabel->text.rfind("更新于", 0), 0u);
    }
    EXPECT_EQ(test::pageEventsBesidesHome().front(),
              (platform::Analytics::PageEvent{true, c.pageName}));
    nav->pop(false);
    // Popping the list records the leave event under the same page name as the enter event.
    EXPECT_EQ(test::pageEventsBesidesHome().back(),
              (platform::Analytics::PageEvent{false, c.pageName}));
  }
}

TEST_F(OutboxListTest, PagesOnTheRawCursorAndKeepRowsAndCursorTogether) {
  // The cursor holds a space, ":", "&" and "=": it travels encoded, is signed raw and adds no
  // parameter.
  const std::string cursor = "2026-12-10 08:30:00.000&msgType=9";
  http().replyOnce("POST", kOutboxPath,
                   page({row("1", "2026-12-11 08:30:00.000", "一"), row("2", cursor, "二")}));
  auto list = openList<NoticeOutbox>();
  ASSERT_EQ(rows(list), 2);
  EXPECT_TRUE(list->layout()->messageLabel->isHidden());
  EXPECT_EQ(table(list)->separatorStyle, ui::TableView::SeparatorStyle::SingleLine);
  EXPECT_EQ(table(list)->separatorInset.left, 20);

  http().replyOnce("POST", kOutboxPath, page({row("3", "2026-12-09 08:30:00.000", "三")}));
  ASSERT_TRUE(pull(list, true));
  auto next = *http().lastRequest(kOutboxPath);
  EXPECT_EQ(next.param("endDateStr"), cursor);
  // The "&msgType=9" inside the cursor stays part of its value, so the request still has only five
  // parameters.
  EXPECT_EQ(next.query.size(), 5u);
  EXPECT_NE(next.rawQuery.find("endDateStr=2026-12-10%2008%3A30%3A00.000%26msgType%3D9"),
            std::string::npos)
      << next.rawQuery;
  EXPECT_EQ(next.signature, peer::SignatureOutcome::Accepted);
  ASSERT_EQ(rows(list), 3);
  // After the second page the cursor is row "3"'s time, the last row now shown.
  EXPECT_EQ(list->endDateStr(), "2026-12-09 08:30:00.000");

  // A refresh asks from the top; an empty page keeps rows and cursor, so the next pull-up goes
  // on from the rows shown instead of fetching the first page again.
  http().replyOnce("POST", kOutboxPath, page({}));
  ASSERT_TRUE(pull(list, false));
  EXPECT_EQ(http().lastRequest(kOutboxPath)->param("endDateStr"), "");
  EXPECT_EQ(rows(list), 3);
  // A failed refresh shows "获取失败！" for 3 seconds, keeps the rows and stops the header spinner.
  http().replyOnce("POST", kOutboxPath, peer::Reply::failure("忙"));
  ASSERT_TRUE(ui::driver::tap(list->layout()->refreshBtn));
  ASSERT_TRUE(runUntil([&] { return !list->loading(); }));
  EXPECT_EQ(http().lastRequest(kOutboxPath)->param("endDateStr"), "");
  EXPECT_EQ(lastToastText(), "获取失败！");
  EXPECT_EQ(lastToastSeconds(), 3.0);
  EXPECT_EQ(rows(list), 3);
  EXPECT_FALSE(list->refreshHeaderView()->isRefreshing());
  http().replyOnce("POST", kOutboxPath, page({row("4", "2026-12-08 08:30:00.000", "四")}));
  ASSERT_TRUE(pull(list, true));
  // Neither the empty refresh nor the failed one moved the cursor, so the pull-up continues from
  // row "3" and appends row "4" at the end.
  EXPECT_EQ(http().lastRequest(kOutboxPath)->param("endDateStr"), "2026-12-09 08:30:00.000");
  ASSERT_EQ(rows(list), 4);
  EXPECT_EQ(list->messageArray()->back()->messageId, "4");

  // A refresh with rows replaces the list.
  http().replyOnce("POST", kOutboxPath, page({row("9", "2026-12-12 08:30:00.000", "九")}));
  ASSERT_TRUE(pull(list, false));
  ASSERT_EQ(rows(list), 1);
  EXPECT_EQ(list->endDateStr(), "2026-12-12 08:30:00.000");
}

// While the header's request is held, a footer pull shows its spinner but sends nothing. Releasing
// the single held reply ends both spinners.
TEST_F(OutboxListTest, APullDuringARequestSendsNothingAndEndsWithTheRunningReply) {
  auto list = openList<NoticeOutbox>();
  http().clearLog();
  http().hold("POST", kOutboxPath);
  ASSERT_TRUE(ui::driver::pullHeader(table(list)));
  ASSERT_TRUE(runUntil([&] { return http().waiting(kOutboxPath) == 1; }));
  ASSERT_TRUE(ui::driver::pullFooter(table(list)));
  EXPECT_TRUE(list->refreshFooterView()->isRefreshing());
  http().release("POST", kOutboxPath);
  ASSERT_TRUE(runUntil([&] { return !list->loading(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kOutboxPath), 1u);
  EXPECT_FALSE(list->refreshFooterView()->isRefreshing());
  EXPECT_FALSE(list->refreshHeaderView()->isRefreshing());

  // Offline, the answer comes inside the call: everything is cleared all the same.
  NetworkState::setNetworkEnabled(false);
  // With the network off the failure arrives before the pull returns, and loading and the spinner
  // must already be cleared.
  ui::driver::pullHeader(table(list));  // ends inside the pull
  EXPECT_FALSE(list->loading());
  EXPECT_FALSE(list->refreshHeaderView()->isRefreshing());
  EXPECT_EQ(http().requestCount(kOutboxPath), 1u);
}

TEST_F(OutboxListTest, WrongShapesAndNoUserFailWithoutLosingRows) {
  // The page holds one object row and the number 3. Only the object becomes a row.
  http().replyOnce("POST", kOutboxPath, page({row("1", "2026-12-11 08:30:00.000", "一"), Json(3)}));
  auto list = openList<CommentOutbox>();
  ASSERT_EQ(rows(list), 1);  // the element that is no object is skipped
  // A success whose "data" is a string and not an array fails with the toast, and the one row
  // stays.
  http().replyOnce("POST", kOutboxPath, peer::Reply::success({{"data", "x"}}));
  ASSERT_TRUE(pull(list, false));
  EXPECT_EQ(lastToastText(), "获取失败！");
  EXPECT_EQ(rows(list), 1);
  // A JSON number 1 is no success.
  http().replyOnce("POST", kOutboxPath,
                   peer::Reply::json({{"success", 1}, {"data", Json::array()}}));
  const size_t before = toasts().size();
  ASSERT_TRUE(pull(list, false));
  EXPECT_EQ(toasts().size(), before + 1);

  // With no logged-in user the pull fails at once with a toast and sends no request, and the rows
  // stay.
  LoginedUser::setLoginedUser(nullptr);
  http().clearLog();
  ui::driver::pullFooter(table(list));  // ends inside the pull
  EXPECT_FALSE(list->loading());
  EXPECT_FALSE(list->refreshFooterView()->isRefreshing());
  EXPECT_EQ(toasts().size(), before + 2);
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kOutboxPath), 0u);
  EXPECT_EQ(rows(list), 1);
}

TEST_F(OutboxListTest, RowsShowRecipientsTextTimeAndReadReport) {
  const double W = ui::Screen::bounds().width();
  const std::string longText(40, 'x');
  auto hw = [](Json r, bool voice, bool pic) {
    r["homeWorkVoiceUrl"] = voice ? "/v.amr" : "";
    r["picUrl"] = pic ? "/p.jpg" : "";
    return r;
  };
  // Row 0 has both marks and a report. Row 1 has long text, a truncated time and a report of only
  // a space. Row 2 is short with no marks and no report.
  http().replyOnce("POST", kOutboxPath,
                   page({hw(row("1", "2026-12-11 08:30:00.000", "短", "1/2人已签收"), true, true),
                         hw(row("2", "2026-12-11 08:3", longText, " "), true, false),
                         hw(row("3", "2026-12-11 08:31:00.000", "短"), false, false)}));
  auto list = openList<HomeworkOutbox>();
  ASSERT_EQ(rows(list), 3);
  struct Case {
    int row;
    double height, contentWidth, lineHeight;
    const char* time;
    bool badge, voice, picture;
    double iconTop;
  } cases[] = {{0, 62, 184, 14, "12-11 08:30", true, true, true, 30},
               {1, 80, 212, 34, "", false, true, false, 35},
               {2, 62, 240, 14, "12-11 08:31", false, false, false, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto v = cell(list, c.row);
    ASSERT_TRUE(v);
    EXPECT_EQ(table(list)->rectForRow({0, c.row}).height(), c.height);
    EXPECT_EQ(v->title1->frame().x(), 20);
    EXPECT_EQ(v->title1->text, "三年级(1)班");
    EXPECT_EQ(v->title2->frame().x(), 20);
    EXPECT_EQ(v->title2->frame().width(), c.contentWidth);
    EXPECT_EQ(v->title2->frame().height(), c.lineHeight);
    // Every row puts the time at x 208, whatever its text.
    EXPECT_EQ(v->time->frame().x(), 208);
    EXPECT_EQ(v->time->text, c.time);
    EXPECT_EQ(test::shows(v->readReportBtn), c.badge);
    EXPECT_EQ(test::shows(v->voiceWorkIcon), c.voice);
    EXPECT_EQ(test::shows(v->imgWorkIcon), c.picture);
    EXPECT_TRUE(v->icon->isHidden());
    EXPECT_TRUE(v->unreadPoint->isHidden());
    EXPECT_EQ(v->voiceWorkIcon->frame().y(), c.iconTop);
    if (c.badge) {
      const double badge = 6 * 7 + 8;  // "1/2人已签收" is 7 units
      EXPECT_EQ(v->readReportBtn->frame().width(), badge);
      EXPECT_EQ(v->readReportBtn->frame().maxX(), W - 12);
      // With the 50-wide badge, both marks move left of their badge-free positions at W - 58 and W
      // - 30.
      EXPECT_EQ(v->voiceWorkIcon->frame().x(), W - 73 - badge);
      EXPECT_EQ(v->imgWorkIcon->frame().x(), W - 45 - badge);
    } else {
      EXPECT_EQ(v->voiceWorkIcon->frame().x(), W - 58);
    }
  }

  // The notice outbox: the parsed short time, or none for a time that does not parse; no marks.
  http().replyOnce(
      "POST", kOutboxPath,
      page({hw(row("5", "2026-12-13 08:30:00.000", "短"), true, true), row("6", "昨天", "短")}));
  auto notices = openList<NoticeOutbox>();
  ASSERT_EQ(rows(notices), 2);
  EXPECT_EQ(cell(notices, 0)->time->text,
            DateUtils::getTimeSimpleStr(
                *DateUtils::string2Date("2026-12-13 08:30:00.000", "yyyy-MM-dd HH:mm:ss.SSS")));
  EXPECT_NE(cell(notices, 0)->time->text, "");
  EXPECT_EQ(cell(notices, 0)->title2->frame().width(), 250);
  EXPECT_FALSE(test::shows(cell(notices, 0)->voiceWorkIcon));
  EXPECT_FALSE(test::shows(cell(notices, 0)->imgWorkIcon));
  EXPECT_EQ(cell(notices, 1)->time->text, "");
}

TEST_F(OutboxListTest, ARowOpensItsDetailAndADeletionRemovesThatRow) {
  // The peer knows the three notices as sent by the teacher, so it can answer the deletion of
  // "n-2".
  for (const char* id : {"n-1", "n-2", "n-3"}) boxes()->add(peer::kWangId, id, Direction::Sent);
  http().replyOnce("POST", kOutboxPath,
                   page({row("n-1", "2026-12-11 08:30:00.000", "一"),
                         row("n-2", "2026-12-10 08:30:00.000", "二"),
                         row("n-3", "2026-12-09 08:30:00.000", "三")}));
  auto list = openList<NoticeOutbox>();
  ASSERT_TRUE(ui::driver::selectRow(table(list), {0, 1}));
  ASSERT_TRUE(presentedNav());
  auto detail =
      std::dynamic_pointer_cast<NoticeViewController>(presentedNav()->topViewController());
  ASSERT_TRUE(detail);
  // The detail holds the same `Message` pointer as the list and a weak link back to the list.
  EXPECT_EQ(detail->message, (*list->messageArray())[1]);
  EXPECT_TRUE(detail->isOutbox);
  EXPECT_EQ(detail->outbox.lock(), list);
  advance(1);
  ASSERT_TRUE(detail->isVisible());
  confirmDeletion(detail, 1);
  ASSERT_TRUE(deletionAnswered(detail));
  // The two one-second advances let the bin animation and the dismissal finish before the row is
  // counted.
  advance(1);  // the collapse into the bin
  advance(1);  // the dismissal
  ASSERT_EQ(rows(list), 2);
  EXPECT_EQ(boxes()->deleted(), std::vector<std::string>{"n-2"});
  EXPECT_EQ(list->messageArray()->at(1)->messageId, "n-3");

  // A late answer names its message: another row opened since is kept; an unknown id does nothing.
  list->removeRows("unknown");
  EXPECT_EQ(rows(list), 2);
  list->removeRows("n-3");
  list->removeRows("n-1");
  EXPECT_EQ(rows(list), 0);
  EXPECT_FALSE(list->layout()->messageLabel->isHidden());
  EXPECT_EQ(table(list)->separatorStyle, ui::TableView::SeparatorStyle::None);
}

TEST_F(OutboxListTest, DetailsAndPensOfEachMember) {
  http().replyOnce("POST", kOutboxPath, page({row("h-1", "2026-12-11 08:30:00.000", "一")}));
  auto homework = openList<HomeworkOutbox>();
  ASSERT_TRUE(ui::driver::selectRow(table(homework), {0, 0}));
  EXPECT_TRUE(
      std::dynamic_pointer_cast<HomeworkViewController>(presentedNav()->topViewController()));
  presentedNav()->dismiss(false);
  // The homework pen pushes onto the list's own navigation stack. The two pops remove the composer
  // and then the list.
  ASSERT_TRUE(ui::driver::tap(homework->layout()->penBtn));
  EXPECT_TRUE(std::dynamic_pointer_cast<SendHomeworkController>(nav->topViewController()));
  nav->pop(false);
  nav->pop(false);

  auto notices = openList<NoticeOutbox>();
  ASSERT_TRUE(ui::driver::tap(notices->layout()->penBtn));
  auto composer = std::dynamic_pointer_cast<MessageEditViewController>(nav->topViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->type, 2);
  nav->pop(false);
  nav->pop(false);

  // The exam-score outbox: no pen shown, its action pushes the score composer.
  http().replyOnce("POST", kOutboxPath, page({row("e-1", "2026-12-11 08:30:00.000", "一")}));
  auto scores = openList<AchievementOutbox>();
  ASSERT_TRUE(ui::driver::selectRow(table(scores), {0, 0}));
  auto detail =
      std::dynamic_pointer_cast<AchievementViewController>(presentedNav()->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_TRUE(detail->isOutbox);
  EXPECT_EQ(detail->outbox.lock(), scores);
  presentedNav()->dismiss(false);
  // The score outbox hides its pen, so the action is called directly.
  scores->editBtnClick();
  EXPECT_TRUE(std::dynamic_pointer_cast<AchievementMsgViewController>(nav->topViewController()));
  nav->pop(false);
  nav->pop(false);

  http().replyOnce("POST", kOutboxPath, page({row("c-1", "2026-12-11 08:30:00.000", "一")}));
  auto remarks = openList<CommentOutbox>();
  ASSERT_TRUE(ui::driver::selectRow(table(remarks), {0, 0}));
  auto remark =
      std::dynamic_pointer_cast<CommentViewController>(presentedNav()->topViewController());
  ASSERT_TRUE(remark);
  EXPECT_TRUE(remark->isOutbox);
  EXPECT_EQ(remark->outbox.lock(), remarks);
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

TEST_F(OutboxListTest, TheReadReportCountsTheParentsReceipts) {
  // The demo notice went to two parents; one of them signs for it first.
  auto parent = std::make_shared<LoginedUser>();
  parent->accountId = peer::kZhangId;
  LoginedUser::setLoginedUser(parent);
  int answered = 0;
  SendTavuMsgTask::defaultMsgTask()->readMessage(
      "n30101-0001", [&](bool, const std::optional<Json>&) { ++answered; });
  ASSERT_TRUE(runUntil([&] { return answered == 1; }));

  auto teacher = std::make_shared<LoginedUser>();
  teacher->accountId = peer::kWangId;
  LoginedUser::setLoginedUser(teacher);
  auto list = openList<NoticeOutbox>();
  const auto& shown = *list->messageArray();
  const auto it = std::find_if(shown.begin(), shown.end(),
                               [](const auto& m) { return m->messageId == "n30101-0001"; });
  ASSERT_NE(it, shown.end());
  const int row = static_cast<int>(it - shown.begin());
  // One of the two recipients has signed, and the recipients column lists both names joined by
  // "、".
  EXPECT_EQ(cell(list, row)->readReportBtn->currentTitle(), "1/2人已签收");
  EXPECT_EQ(cell(list, row)->title1->text, "张伟、陈静");
}

}  // namespace
}  // namespace ql
