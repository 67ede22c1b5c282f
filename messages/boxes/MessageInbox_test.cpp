/*
 * Table-driven tests run every check over both the colleague inbox and the colleague outbox. They
 * cover paging by a time-text cursor, keeping the rows and the cursor through empty or failed
 * answers, row measurements and time texts, opening a detail and dropping the deleted row, and the
 * module report and buttons that only the inbox has. Each case opens the list through the fixture.
 * It drives the list with pulls, taps and clock advances, then reads the sent requests back from
 * the fixture's HTTP log. The Box table holds everything that differs between the two boxes.
 */
#include "messages/boxes/MessageInbox.h"

#include "foundation/DateUtils.h"
#include "messages/boxes/BoxListFixture.h"
#include "messages/boxes/MessageViewController.h"
#include "messages/boxes/OutboxList.h"
#include "messages/compose/MessageEditViewController.h"

namespace ql {
namespace {

constexpr const char* kColleagueInboxPath = "/message/inbox.htm";
constexpr const char* kColleagueOutboxPath = "/message/outbox.htm";
// The module statistics route; only the inbox is expected to call it.
constexpr const char* kModuleStatPath = "/api/uploadModuleMining.htm";

class ColleagueBoxesTest : public test::BoxListFixture {
 protected:
  // One box as the table cases see it.
  struct Box {
    const char* name;
    std::function<std::shared_ptr<PagedMessageList>()> make;
    const char* path;
    // The JSON key of each row's time text. It differs between the boxes and is passed to row(),
    // so that the fake pages look like each box's own answers.
    const char* timeKey;
    // The query keys in the exact order the first request sends them, with securyKey last.
    std::vector<std::string> keys;
    // The inbox sends fromUserType 2 and the outbox sends receiverType 2.
    std::pair<const char*, const char*> kind;  // the pair telling colleagues from parents
    // Whether the operate bar, the pen and the outbox bar item are shown. The tests also use it to
    // tell the inbox case from the outbox case.
    bool bar;
  };
  // Inbox first, outbox second: the first test indexes its expected table in this same order.
  static std::vector<Box> boxesUnderTest() {
    return {{"inbox",
             [] { return std::make_shared<MessageInbox>(); },
             kColleagueInboxPath,
             "creationTimeStr",
             {"accountId", "endDateStr", "msgType", "fromUserType", "securyKey"},
             {"fromUserType", "2"},
             true},
            {"outbox",
             [] { return std::make_shared<MessageOutbox>(); },
             kColleagueOutboxPath,
             "creationDateTime",
             {"accountId", "receiverType", "msgType", "endDateStr", "securyKey"},
             {"receiverType", "2"},
             false}};
  }
  // Parses a fixed clock time; the dereference assumes the text matches the pattern.
  static platform::TimePoint at(const std::string& text) {
    return *DateUtils::string2Date(text, "yyyy-MM-dd HH:mm:ss");
  }
};

// Thirteen inbox rows and eleven outbox rows against a page of 10. The first request carries an
// empty cursor and shows 10 rows; the pull-up carries the tenth row's time text and brings the
// rest.
TEST_F(ColleagueBoxesTest, BothBoxesPageTheDemoSchoolOnTheLastRowsTimeTextAsReceived) {
  // The demo teacher received 13 colleague messages and sent 11; a page holds 10. The tenth row's
  // time text has its space and its milliseconds.
  const struct {
    const char* title;
    const char* pageName;
    const char* cursor;
    int all;
    const char* firstName;
  } expected[] = {{"收件箱－同事留言", "同事留言－收件箱", "2026-12-04 08:13:08.231", 13, "李强"},
                  {"发件箱－同事留言", "同事留言－发件箱", "2026-12-02 17:31:11.461", 11, "李强"}};
  const auto boxes = boxesUnderTest();
  for (size_t i = 0; i < boxes.size(); ++i) {
    const auto& b = boxes[i];
    const auto& e = expected[i];
    SCOPED_TRACE(b.name);
    // Clearing the log and the analytics events means the request count and the first page event
    // belong to this box alone.
    http().clearLog();
    platform::Analytics::shared().clear();
    auto list = openList(b.make());
    EXPECT_EQ(list->title(), e.title);
    const auto sent = http().requestsTo(b.path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(queryKeys(sent[0]), b.keys);
    EXPECT_EQ(sent[0].param("accountId"), peer::kWangId);
    EXPECT_EQ(sent[0].param("msgType"), "1");
    EXPECT_EQ(sent[0].param(b.kind.first), b.kind.second);
    // The first page is asked for with an empty endDateStr.
    EXPECT_EQ(sent[0].param("endDateStr"), "");
    EXPECT_EQ(sent[0].signature, peer::SignatureOutcome::Accepted);
    EXPECT_TRUE(sent[0].rawBody.empty());
    EXPECT_EQ(test::shows(list->layout()->operateBar), b.bar);
    // The table fills the screen below the top 64, less 44 more when the bar is shown. On a
    // 568-high screen that gives 460 for the inbox and 504 for the outbox.
    EXPECT_EQ(table(list)->frame().height(), ui::Screen::bounds().height() - 64 - (b.bar ? 44 : 0));
    EXPECT_EQ(list->navigationItem().rightBarButtonItem() != nullptr, b.bar);
    ASSERT_EQ(rows(list), 10);
    EXPECT_EQ(cell(list, 0)->title1->text, e.firstName);
    // The cursor is the tenth row's time text, kept exactly as received, milliseconds included.
    EXPECT_EQ(list->endDateStr(), e.cursor);
    EXPECT_EQ(test::pageEventsBesidesHome().front(),
              (platform::Analytics::PageEvent{true, e.pageName}));

    // A pull-up (true) asks for the next page with the cursor, while a refresh (false) sends an
    // empty one.
    ASSERT_TRUE(pull(list, true));
    const auto next = *http().lastRequest(b.path);
    EXPECT_EQ(next.param("endDateStr"), e.cursor);
    // The raw query must hold the date part, for example "2026-12-04", followed by "%20". So the
    // space inside the cursor is sent percent-encoded, not as "+".
    EXPECT_NE(next.rawQuery.find("endDateStr=" + std::string(e.cursor).substr(0, 10) + "%20"),
              std::string::npos)
        << next.rawQuery;
    EXPECT_EQ(next.signature, peer::SignatureOutcome::Accepted);
    ASSERT_EQ(rows(list), e.all);
    // Every row once: the second page starts after the first.
    std::set<std::string> ids;
    for (const auto& m : *list->messageArray()) ids.insert(m->messageId);
    EXPECT_EQ(ids.size(), static_cast<size_t>(e.all));
    nav->pop(false);
    // Popping the list records the page-leave event with the same page name.
    EXPECT_EQ(test::pageEventsBesidesHome().back(),
              (platform::Analytics::PageEvent{false, e.pageName}));
  }
}

TEST_F(ColleagueBoxesTest, EmptyAndFailedAnswersKeepRowsAndCursorSoNoRowComesTwice) {
  // A manual clock at 10:00 makes the refresh label read "更新于10:00" and makes the time texts
  // predictable.
  loop().useManualClock(at("2026-12-13 10:00:00"));
  for (const auto& b : boxesUnderTest()) {
    SCOPED_TRACE(b.name);
    auto r = [&](const char* id, const char* time) {
      // The "&" in each content checks that such characters survive into the row.
      return row(id, time, std::string("留言 & ") + id, "", b.timeKey);
    };
    // An empty first page shows "没有信息" with no separators, and the list keeps no message array at
    // all.
    http().replyOnce("POST", b.path, page({}));
    auto list = openList(b.make());
    EXPECT_FALSE(list->layout()->messageLabel->isHidden());
    EXPECT_EQ(list->layout()->messageLabel->text, "没有信息");
    EXPECT_EQ(table(list)->separatorStyle, ui::TableView::SeparatorStyle::None);
    EXPECT_FALSE(list->messageArray());

    http().replyOnce("POST", b.path,
                     page({r("1", "2026-12-12 08:30:00.500"), r("2", "2026-12-11 08:30:00.250")}));
    ASSERT_TRUE(pull(list, false));
    ASSERT_EQ(rows(list), 2);
    EXPECT_TRUE(list->layout()->messageLabel->isHidden());
    EXPECT_EQ(table(list)->separatorStyle, ui::TableView::SeparatorStyle::SingleLine);
    // The separator inset is 74 where the row has an icon column (inbox) and 20 where it has none
    // (outbox).
    EXPECT_EQ(table(list)->separatorInset.left, b.bar ? 74 : 20);

    const struct {
      const char* what;
      peer::Reply reply;
    } failures[] = {{"empty", page({})},
                    {"500", peer::Reply::json(Json::object(), 500)},
                    {"success 0", peer::Reply::json({{"success", "0"}, {"data", Json::array()}})}};
    for (const auto& f : failures) {
      SCOPED_TRACE(f.what);
      const size_t toastsBefore = toasts().size();
      // Blanking the label first proves that every answer, failed ones included, rewrites it.
      if (list->layout()->refreshTimeLabel) list->layout()->refreshTimeLabel->setText("");
      http().replyOnce("POST", b.path, f.reply);
      ASSERT_TRUE(pull(list, false));
      // A refresh always sends an empty cursor, yet the kept rows and the cursor of row 2 must
      // survive it.
      EXPECT_EQ(http().lastRequest(b.path)->param("endDateStr"), "");
      EXPECT_EQ(rows(list), 2);
      EXPECT_EQ(list->endDateStr(), "2026-12-11 08:30:00.250");
      // An empty page is quiet; the other two failures each add one toast "获取失败！" lasting 3
      // seconds.
      if (std::string(f.what) != "empty") {
        EXPECT_EQ(toasts().size(), toastsBefore + 1);
        EXPECT_EQ(lastToastText(), "获取失败！");
        EXPECT_EQ(lastToastSeconds(), 3.0);
      } else {
        EXPECT_EQ(toasts().size(), toastsBefore);
      }
      // Only the inbox has the refresh time label.
      if (b.bar) {
        EXPECT_EQ(list->layout()->refreshTimeLabel->text, "更新于10:00");
      }
    }
    // The next pull-up goes on after the last row shown.
    http().replyOnce("POST", b.path, page({r("3", "2026-12-10 08:30:00.000")}));
    ASSERT_TRUE(pull(list, true));
    // The pull-up after the failures continues from row 2's kept time, so row 3 is appended and
    // not repeated.
    EXPECT_EQ(http().lastRequest(b.path)->param("endDateStr"), "2026-12-11 08:30:00.250");
    ASSERT_EQ(rows(list), 3);
    EXPECT_EQ(list->messageArray()->back()->messageId, "3");
    nav->pop(false);
  }
}

TEST_F(ColleagueBoxesTest, RowsMeasureTheInboxAt220AndTheOutboxAt270) {
  // With the clock at 2026-12-13 10:00, the time texts below fall into today, yesterday, this year
  // and last year.
  loop().useManualClock(at("2026-12-13 10:00:00"));
  // Fits one line at 270 but not at 250.
  std::string between;
  // The loop grows the text while one more 字 would still fit one line at 250. The extra 字
  // afterwards makes it just overflow at 250.
  while (PagedMessageList::textHeight(between + "字", 250) <= PagedMessageList::kOneLineLimit)
    between += "字";
  between += "字";
  // The grown text must still fit one line at 270.
  ASSERT_LE(PagedMessageList::textHeight(between, 270), PagedMessageList::kOneLineLimit);
  const std::string longText(60, 'x');
  // A row of one line is 62 high with a 14-high title2; a row of two lines is 80 high with a
  // 34-high title2. x is 74 beside the icon and 20 without it.
  struct Case {
    const char* box;
    std::string content;
    double height, lineHeight, width, x;
    int lines;
  } cases[] = {{"inbox", "短", 62, 14, 220, 74, 1},      {"inbox", longText, 80, 34, 220, 74, 2},
               {"inbox", between, 80, 34, 220, 74, 2},   {"outbox", "短", 62, 14, 250, 20, 1},
               {"outbox", longText, 80, 34, 250, 20, 2}, {"outbox", between, 62, 14, 250, 20, 1}};
  // Times: today, yesterday, earlier this year, last year.
  const std::pair<const char*, const char*> times[] = {
      {"2026-12-13 08:05:00.000", "08:05"},
      {"2026-12-12 21:30:00.000", "昨天 21:30"},
      {"2026-03-02 07:00:00.000", "03-02 07:00"},
      {"2025-12-31 23:59:59.999", "2025-12-31 23:59"}};
  for (const auto& b : boxesUnderTest()) {
    SCOPED_TRACE(b.name);
    std::vector<Json> rowsSent;
    std::vector<const Case*> mine;
    for (const auto& c : cases) {
      if (std::string(c.box) != b.name) continue;
      // Row i gets times[i % 4] and the read report "9/9".
      rowsSent.push_back(row(std::to_string(rowsSent.size()), times[rowsSent.size() % 4].first,
                             c.content, "9/9", b.timeKey));
      mine.push_back(&c);
    }
    // Each box has three case rows, which use times 0 to 2. This fourth row puts the last-year
    // format at index 3.
    rowsSent.push_back(row("t", times[3].first, "短", "", b.timeKey));
    http().replyOnce("POST", b.path, page(rowsSent));
    auto list = openList(b.make());
    ASSERT_EQ(rows(list), static_cast<int>(rowsSent.size()));
    for (size_t i = 0; i < mine.size(); ++i) {
      const auto& c = *mine[i];
      SCOPED_TRACE(i);
      auto v = cell(list, static_cast<int>(i));
      EXPECT_EQ(table(list)->rectForRow({0, static_cast<int>(i)}).height(), c.height);
      EXPECT_EQ(v->title2->frame(), (ui::Rect{c.x, v->title2->frame().y(), c.width, c.lineHeight}));
      EXPECT_EQ(v->title2->numberOfLines, c.lines);
      // The time label sits at x 208 and is 100 wide in both boxes.
      EXPECT_EQ(v->time->frame().x(), 208);
      EXPECT_EQ(v->time->frame().width(), 100);
      EXPECT_EQ(v->time->text, times[i % 4].second);
      EXPECT_TRUE(v->unreadPoint->isHidden());
      EXPECT_TRUE(v->imgWorkIcon->isHidden());
      EXPECT_TRUE(v->voiceWorkIcon->isHidden());
      // The read report is kept, shown nowhere.
      EXPECT_FALSE(test::shows(v->readReportBtn));
      if (b.bar) {
        // The inbox icon moves down to y 15 for a two-line title2 and stays at 6 for one line.
        EXPECT_EQ(v->icon->frame().y(), c.lines == 2 ? 15 : 6);
        EXPECT_EQ(v->title1->text, "张伟");
      } else {
        // The outbox hides the icon, starts title1 at 20 and shows the receiving class there. The
        // read report stays on the model only.
        EXPECT_TRUE(v->icon->isHidden());
        EXPECT_EQ(v->title1->frame().x(), 20);
        EXPECT_EQ(v->title1->text, "三年级(1)班");
        EXPECT_EQ(list->messageArray()->at(i)->readReport, "9/9");
      }
    }
    EXPECT_EQ(cell(list, static_cast<int>(mine.size()))->time->text, "2025-12-31 23:59");
    nav->pop(false);
  }
}

// Selecting a row presents its detail; a confirmed deletion drops only that row, without reloading
// the list.
TEST_F(ColleagueBoxesTest, ARowOpensItsDetailAndADeletionRemovesThatRowWithoutARequest) {
  auto hub = makeOpener();
  for (const auto& b : boxesUnderTest()) {
    SCOPED_TRACE(b.name);
    // The bar flag doubles as the inbox marker.
    const bool inbox = b.bar;
    const auto direction =
        inbox ? peer::MessageBoxes::Direction::Received : peer::MessageBoxes::Direction::Sent;
    const std::string a = std::string(b.name) + "-1", z = std::string(b.name) + "-2";
    // Adds both ids to the fixture's boxes under the teacher's account, as received or sent to
    // match the box.
    boxes()->add(peer::kWangId, a, direction);
    boxes()->add(peer::kWangId, z, direction);
    http().replyOnce("POST", b.path,
                     page({row(a, "2026-12-11 08:30:00.000", "一", "", b.timeKey),
                           row(z, "2026-12-10 08:30:00.000", "二", "", b.timeKey)}));
    auto made = b.make();
    // Only the inbox has a page to hand to its detail.
    if (auto in = std::dynamic_pointer_cast<MessageInbox>(made)) in->page = hub;
    auto list = openList(made);
    // Selects the second row, z, so that a is the one left behind.
    ASSERT_TRUE(ui::driver::selectRow(table(list), {0, 1}));
    ASSERT_TRUE(presentedNav());
    auto detail =
        std::dynamic_pointer_cast<MessageViewController>(presentedNav()->topViewController());
    ASSERT_TRUE(detail);
    // The detail gets the list's own message object. Only the matching weak link is set, the hub
    // only from the inbox, and replies are never allowed from these boxes.
    EXPECT_EQ(detail->message, list->messageArray()->at(1));
    EXPECT_EQ(detail->isOutbox, !inbox);
    EXPECT_FALSE(detail->allowReply);
    EXPECT_EQ(detail->inbox.lock(), inbox ? list : nullptr);
    EXPECT_EQ(detail->outbox.lock(), inbox ? nullptr : list);
    EXPECT_EQ(detail->page.lock(), inbox ? hub : nullptr);
    advance(1);
    // Clearing the log here lets the later counts show that the deletion triggered no list
    // request.
    http().clearLog();
    confirmDeletion(detail, 1);
    ASSERT_TRUE(deletionAnswered(detail));
    advance(1);  // the collapse into the bin
    advance(1);  // the dismissal
    ASSERT_EQ(rows(list), 1);
    EXPECT_EQ(list->messageArray()->at(0)->messageId, a);
    EXPECT_EQ(http().requestCount(b.path), 0u);

    // Removing the last row directly brings back the empty look: the "没有信息" label shows and the
    // separators go. Still no request follows, even after settling.
    list->removeRows(a);
    EXPECT_EQ(rows(list), 0);
    EXPECT_FALSE(list->layout()->messageLabel->isHidden());
    EXPECT_EQ(table(list)->separatorStyle, ui::TableView::SeparatorStyle::None);
    ASSERT_TRUE(settle());
    EXPECT_EQ(http().requestCount(b.path), 0u);
    nav->pop(false);
  }
}

// The outbox opens first and settles with no module report. The inbox then reports once with
// 101004, and its pen and its bar item push their screens.
TEST_F(ColleagueBoxesTest, OnlyTheInboxReportsItsModuleAndItsButtonsPushTheirScreens) {
  auto outbox = openList<MessageOutbox>();
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kModuleStatPath), 0u);
  nav->pop(false);

  auto inbox = openList<MessageInbox>();
  // The report is asynchronous, so the test waits for it and does not check at once.
  ASSERT_TRUE(runUntil([&] { return http().requestCount(kModuleStatPath) == 1; }));
  EXPECT_NE(http().lastRequest(kModuleStatPath)->param("mListStr")->find("101004"),
            std::string::npos);
  http().clearLog();
  ASSERT_TRUE(ui::driver::tap(inbox->layout()->penBtn));
  auto composer = std::dynamic_pointer_cast<MessageEditViewController>(nav->topViewController());
  ASSERT_TRUE(composer);
  // The pen opens the composer with type 1 and message type 11.
  EXPECT_EQ(composer->type, 1);
  EXPECT_EQ(composer->messageType, 11);
  nav->pop(false);
  ASSERT_TRUE(ui::driver::tapBarItem(inbox->navigationItem().rightBarButtonItem()));
  EXPECT_EQ(inbox->navigationItem().rightBarButtonItem()->title, "发件箱");
  auto pushed = std::dynamic_pointer_cast<MessageOutbox>(nav->topViewController());
  ASSERT_TRUE(pushed);
  // Waiting for the outbox to finish loading keeps its late answers out of the checks that follow.
  ASSERT_TRUE(runUntil([&] { return !pushed->loading(); }));
  nav->pop(false);
  ASSERT_TRUE(settle());
  // Returning to the inbox sends neither a reload nor a second module report.
  EXPECT_EQ(http().requestCount(kColleagueInboxPath), 0u);
  EXPECT_EQ(http().requestCount(kModuleStatPath), 0u);
}

}  // namespace
}  // namespace ql
