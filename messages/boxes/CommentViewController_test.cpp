/*
 * Tests the remark detail's read flag: the signed request it sends once for an unread remark, and
 * the hub's unread count it lowers. They cover how that count ends when it is missing, malformed
 * or zero, and that the outbox path flags without lowering. They also check that a read remark, a
 * refusal or a server error change nothing and show no toast.
 */
#include "messages/boxes/CommentViewController.h"

#include "messages/boxes/DetailFixture.h"

namespace ql {
namespace {

using Direction = peer::MessageBoxes::Direction;
constexpr const char* kPath = "/android/updateReadedFlag.htm";

class CommentViewControllerTest : public test::DetailFixture {
 protected:
  // Opened as the remark inbox opens it (with the teacher's hub), or as the outbox does.
  std::shared_ptr<CommentViewController> open(const std::shared_ptr<Message>& m, bool outbox,
                                              bool withPage = true) {
    // The inbox path matches CommentInbox::openDetail. The outbox path sets isOutbox and the
    // outbox link instead, and can leave the hub unset.
    auto screen = std::make_shared<CommentViewController>();
    screen->message = m;
    screen->isOutbox = outbox;
    (outbox ? screen->outbox : screen->inbox) = list;
    if (withPage) screen->page = hub;
    present(screen);
    EXPECT_TRUE(settle());
    return screen;
  }
  void close() { presentedNav()->dismiss(false); }

  // One recording opener stands in for the list and another for the hub; the hub's counts map is
  // the unread dictionary the detail lowers.
  std::shared_ptr<test::RecordingOpener> list = makeOpener();
  std::shared_ptr<test::RecordingOpener> hub = makeOpener();
};

TEST_F(CommentViewControllerTest, AnUnreadRemarkIsFlaggedOnceAndCountsOneLess) {
  boxes()->add(peer::kWangId, "c-1", Direction::Received);
  // "messageInbox" is present to show that only the "commentInbox" entry changes.
  hub->counts = {{"commentInbox", "2"}, {"messageInbox", "5"}};
  auto m = record("c-1", "日常表现", "上课认真。");

  auto screen = open(m, false);
  auto sent = http().requestsTo(kPath);
  ASSERT_EQ(sent.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : sent[0].query) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"accountId", "messageId", "securyKey"}));
  EXPECT_EQ(sent[0].param("messageId"), "c-1");
  EXPECT_EQ(sent[0].signature, peer::SignatureOutcome::Accepted);
  // The message id travels in the query, and the body stays empty.
  EXPECT_TRUE(sent[0].rawBody.empty());
  EXPECT_EQ(screen->layout()->kindLabel->text, "类型：日常表现");
  EXPECT_EQ(screen->layout()->genieView->frame().height(), ui::Screen::bounds().height() - 64);
  EXPECT_TRUE(m->readed);
  EXPECT_EQ(hub->counts["commentInbox"], "1");
  EXPECT_EQ(hub->counts["messageInbox"], "5");
  close();

  // The list's shared record is read now: a second opening sends and lowers nothing.
  open(m, false);
  EXPECT_EQ(http().requestCount(kPath), 1u);
  EXPECT_EQ(hub->counts["commentInbox"], "1");
  EXPECT_EQ(boxes()->readFlags(), std::vector<std::string>{"c-1"});
}

TEST_F(CommentViewControllerTest, TheCountNeverGoesBelowZero) {
  struct Case {
    std::optional<std::string> before;
    const char* after;
  } cases[] = {{"1", "0"}, {"0", "0"}, {std::nullopt, "0"}, {"x", "0"}, {"12", "11"}};
  int n = 0;
  for (const auto& c : cases) {
    // Each case uses a fresh id the peer holds, so every opening is an unread remark that the peer
    // accepts.
    const std::string id = "c-" + std::to_string(++n);
    boxes()->add(peer::kWangId, id, Direction::Received);
    hub->counts.clear();
    if (c.before) hub->counts["commentInbox"] = *c.before;
    open(record(id, "日常表现", "内容"), false);
    EXPECT_EQ(hub->counts["commentInbox"], c.after) << c.before.value_or("absent");
    close();
  }
}

TEST_F(CommentViewControllerTest, FromTheOutboxTheFlagIsSentTooAndNothingIsLowered) {
  boxes()->add(peer::kWangId, "c-sent", Direction::Sent);
  auto m = record("c-sent", "日常表现", "内容");
  // No hub is given, so the counts must stay empty. The sender line names the receiver because the
  // remark was sent.
  auto screen = open(m, true, false);
  EXPECT_EQ(http().requestCount(kPath), 1u);
  EXPECT_TRUE(m->readed);
  EXPECT_EQ(screen->layout()->senderLabel->text, "收件人：三年级(1)班");
  EXPECT_TRUE(hub->counts.empty());
}

TEST_F(CommentViewControllerTest, AReadOrRefusedRemarkChangesNothing) {
  hub->counts = {{"commentInbox", "3"}};
  auto read = record("c-read", "日常表现", "内容");
  read->readed = true;
  open(read, false);
  EXPECT_EQ(http().requestCount(kPath), 0u);
  close();

  // The peer knows no such message and answers "error" "1"; then a server error.
  const size_t toastsBefore = test::toasts().size();
  auto unknown = record("c-unknown", "日常表现", "内容");
  open(unknown, false);
  close();
  http().setFault("POST", kPath, {peer::Fault::Kind::Status500}, 1);
  // The refusal left the record unread, so opening it again sends the flag a second time.
  open(unknown, false);
  EXPECT_EQ(http().requestCount(kPath), 2u);
  EXPECT_FALSE(unknown->readed);
  EXPECT_EQ(hub->counts["commentInbox"], "3");
  // Neither failure shows a toast, and both leave the record and the count as they were.
  EXPECT_EQ(test::toasts().size(), toastsBefore);
}

}  // namespace
}  // namespace ql
