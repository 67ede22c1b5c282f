/*
 * Tests the remark inbox against the test peer. They check the query its first request carries,
 * the paging cursor it keeps, the usage report and page event, the measured layout of short and
 * long rows, and the screens its pen and outbox button push.
 */
#include "messages/boxes/CommentInbox.h"

#include "messages/boxes/BoxListFixture.h"
#include "messages/boxes/OutboxList.h"
#include "messages/compose/MessageEditViewController.h"

namespace ql {
namespace {

constexpr const char* kInboxPath = "/message/inbox.htm";

class CommentInboxTest : public test::BoxListFixture {};

TEST_F(CommentInboxTest, AsksForParentsRemarksAndReportsItsPageAfterTheFirstRequest) {
  platform::Analytics::shared().clear();
  auto inbox = openList<CommentInbox>();
  EXPECT_EQ(inbox->title(), "收件箱－日常表现");
  // There is exactly one request, for the first page, and its endDateStr is empty because no
  // cursor exists yet.
  const auto sent = http().requestsTo(kInboxPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(queryKeys(sent[0]), (std::vector<std::string>{"accountId", "endDateStr", "msgType",
                                                          "fromUserType", "securyKey"}));
  EXPECT_EQ(sent[0].param("endDateStr"), "");
  EXPECT_EQ(sent[0].param("msgType"), "1");
  EXPECT_EQ(sent[0].param("fromUserType"), "3");
  EXPECT_EQ(sent[0].signature, peer::SignatureOutcome::Accepted);
  // The module-usage upload is waited for on its own because it is reported after the first
  // request rather than with it.
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/api/uploadModuleMining.htm") == 1; }));
  const auto stat = *http().lastRequest("/api/uploadModuleMining.htm");
  EXPECT_NE(stat.param("mListStr")->find("101005"), std::string::npos);
  EXPECT_EQ(test::pageEventsBesidesHome().front(),
            (platform::Analytics::PageEvent{true, "日常表现－收件箱"}));

  // The demo teacher's two remarks, newest first, from their parents.
  ASSERT_EQ(rows(inbox), 2);
  EXPECT_EQ(cell(inbox, 0)->title1->text, "陈静");
  EXPECT_EQ(cell(inbox, 1)->title1->text, "张伟");
  EXPECT_EQ(table(inbox)->separatorInset.left, 74);
  EXPECT_FALSE(inbox->messageArray()->at(0)->readed);
  // This cursor from the first page is what paging on sends back as endDateStr.
  EXPECT_EQ(inbox->endDateStr(), "2026-12-12 19:05:00.000");

  // Paging on: the peer has no older remark, so the rows stay.
  ASSERT_TRUE(pull(inbox, true));
  EXPECT_EQ(http().lastRequest(kInboxPath)->param("endDateStr"), "2026-12-12 19:05:00.000");
  EXPECT_EQ(rows(inbox), 2);
}

TEST_F(CommentInboxTest, RowsAreMeasuredWithin220Points) {
  // Both rows carry their time under "creationTimeStr", the inbox's cursor key, instead of the
  // fixture's default "creationDateTime".
  http().replyOnce(
      "POST", kInboxPath,
      page({row("1", "2026-12-11 08:30:00.000", "短短", "", "creationTimeStr"),
            row("2", "2026-12-11 08:20:00.000", std::string(60, 'x'), "", "creationTimeStr")}));
  auto inbox = openList<CommentInbox>();
  ASSERT_EQ(rows(inbox), 2);
  struct Case {
    int row;
    double height, iconTop, lineHeight;
  } cases[] = {{0, 62, 6, 14}, {1, 80, 15, 34}};
  for (const auto& c : cases) {
    auto v = cell(inbox, c.row);
    EXPECT_EQ(table(inbox)->rectForRow({0, c.row}).height(), c.height);
    EXPECT_EQ(v->icon->frame().y(), c.iconTop);
    // The text column starts at 74, the same inset the table's separators use.
    EXPECT_EQ(v->title2->frame(), (ui::Rect{74, v->title2->frame().y(), 220, c.lineHeight}));
    EXPECT_EQ(v->time->frame().x(), 208);
    EXPECT_EQ(v->time->frame().width(), 100);
    EXPECT_TRUE(v->unreadPoint->isHidden());
    EXPECT_TRUE(v->imgWorkIcon->isHidden());
    EXPECT_TRUE(v->voiceWorkIcon->isHidden());
  }
}

TEST_F(CommentInboxTest, PenAndOutboxButtonPushTheirScreensAndNothingIsFetchedOnReturn) {
  auto inbox = openList<CommentInbox>();
  // The log is cleared so the final count sees only requests made while pushing the two screens
  // and returning from them.
  http().clearLog();
  ASSERT_TRUE(ui::driver::tap(inbox->layout()->penBtn));
  auto composer = std::dynamic_pointer_cast<MessageEditViewController>(nav->topViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->type, 1);
  EXPECT_EQ(composer->messageType, 12);
  nav->pop(false);
  ASSERT_TRUE(ui::driver::tapBarItem(inbox->navigationItem().rightBarButtonItem()));
  EXPECT_EQ(inbox->navigationItem().rightBarButtonItem()->title, "发件箱");
  EXPECT_TRUE(std::dynamic_pointer_cast<CommentOutbox>(nav->topViewController()));
  nav->pop(false);
  ASSERT_TRUE(settle());
  // Zero inbox requests after both returns means coming back to the list does not reload it.
  EXPECT_EQ(http().requestCount(kInboxPath), 0u);
}

}  // namespace
}  // namespace ql
