/*
 * Tests the message detail and, for deletion, the score detail, through the fixture that presents
 * screens, fakes the server and advances the clock. They check which opener hears of a deletion
 * and when, and that a cancel or a failed deletion restores the showing look and the reply bar.
 * They check that the read flag goes once and lowers the hub's count only from the inbox, never
 * below zero. Replies are checked for their UTF-16 length and sent as typed, and a running read
 * flag never blocks one. The card's layout is checked around a tall title and a long text.
 */
#include "messages/boxes/MessageViewController.h"

#include "foundation/Utf16.h"
#include "messages/boxes/AchievementViewController.h"
#include "messages/boxes/DetailFixture.h"
#include "messages/boxes/HubDetails.h"
#include "platform/ui/Animation.h"

namespace ql {
namespace {

using Direction = peer::MessageBoxes::Direction;
constexpr const char* kRemarkReplyPath = "/message/replyDailyPerformance.htm";
constexpr const char* kReadFlagRoute = "/android/updateReadedFlag.htm";

class MessageDetailsTest : public test::DetailFixture {
 protected:
  double H() const { return ui::Screen::bounds().height(); }
  // Presents the screen, waits for the run loop to settle and returns the same screen for
  // chaining.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    present(screen);
    EXPECT_TRUE(settle());
    return screen;
  }
  void close() {
    // Dismisses without animation, so the next case starts from no presented screen.
    presentedNav()->dismiss(false);
    EXPECT_TRUE(settle());
  }
  double W() const { return ui::Screen::bounds().width(); }
  // A colleague message the teacher received, opened from the inbox with `hub` as its page.
  std::shared_ptr<MessageViewController> openFromInbox(
      const std::string& id, const std::shared_ptr<test::RecordingOpener>& hub,
      bool readed = false) {
    boxes()->add(peer::kWangId, id, Direction::Received);
    auto screen = std::make_shared<MessageViewController>();
    screen->message = record(id, "开会", "下午三点开会。");
    screen->message->readed = readed;
    // One recording opener serves as both inbox and page, so that removals and count changes land
    // in one place.
    screen->inbox = hub;
    screen->page = hub;
    return show(screen);
  }
  // A remark opened from the parent's hub: the reply bar.
  std::shared_ptr<MessageViewController> openWithReply(
      const std::string& id, const std::shared_ptr<test::RecordingOpener>& hub) {
    boxes()->add(peer::kWangId, id, Direction::Received);
    auto screen = std::make_shared<MessageViewController>();
    screen->message = record(id, "日常表现", "孩子今天很棒。");
    // Already read, so these screens send no read flag that could mix into the reply checks.
    screen->message->readed = true;
    screen->parentPage = hub;
    // Replies are allowed only here, which builds the bar.
    screen->allowReply = true;
    return show(screen);
  }
  // Puts the text into the field and sends it the way the button does, returning the text for
  // comparison.
  std::string reply(const std::shared_ptr<MessageViewController>& s, const std::string& text) {
    s->msgTextView->setText(text);
    s->replyMessage();
    return text;
  }
};

TEST_F(MessageDetailsTest, EachOpenerShowsItsLinesAndIsToldOfTheDeletion) {
  enum Screen { Message, Score };
  enum Opener { Inbox, Outbox, ParentHub };
  const struct {
    const char* name;
    Screen screen;
    Opener opener;
    const char* line;
    const char* kind;
    bool bar;
    const char* path;
  } cases[] = {
      {"inbox", Message, Inbox, "发件人：李强", "类型：留言", false, "/android/removeMessages.htm"},
      {"outbox", Message, Outbox, "收件人：三年级(1)班", "类型：留言", false,
       "/android/removeSentMesgs.htm"},
      {"parent hub", Message, ParentHub, "发件人：李强", "类型：留言", true,
       "/android/removeMessages.htm"},
      {"score outbox", Score, Outbox, "收件人：三年级(1)班", "类型：成绩", false,
       "/android/removeSentMesgs.htm"},
      {"score hub", Score, ParentHub, "发件人：李强", "类型：成绩", false,
       "/android/removeMessages.htm"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "d-" + std::to_string(++n);
    // The outbox case registers the id as sent and every other case as received.
    boxes()->add(peer::kWangId, id, c.opener == Outbox ? Direction::Sent : Direction::Received);
    // Each opener is a recording list; the wrong lists must hear nothing.
    auto told = makeOpener(), other = makeOpener();
    auto message = record(id, "标题", "正文");
    // Marked read so that no read flag runs beside the deletion.
    message->readed = true;
    std::shared_ptr<MessageDetailBase> screen;
    if (c.screen == Message) {
      auto s = std::make_shared<MessageViewController>();
      s->message = message;
      s->inbox = c.opener == Inbox ? told : other;
      s->outbox = c.opener == Outbox ? told : other;
      if (c.opener == ParentHub) {
        s->parentPage = told;
        s->allowReply = true;
      }
      s->isOutbox = c.opener == Outbox;
      screen = show(s);
      // Only the parent-hub message case, which allows replies, builds a bar.
      EXPECT_EQ(s->inputBarView != nullptr, c.bar);
    } else {
      // The score outbox and the parent's hub open it as they do in the app.
      std::shared_ptr<AchievementViewController> s;
      if (c.opener == ParentHub) {
        // The hub's factory builds the score detail here; the cast fails the case if it builds any
        // other type.
        s = std::dynamic_pointer_cast<AchievementViewController>(
            HubDetails::make(5, {message, told, false}));
      } else {
        s = std::make_shared<AchievementViewController>();
        s->message = message;
        s->outbox = told;
        s->isOutbox = true;
      }
      ASSERT_TRUE(s);
      screen = show(s);
    }
    const auto& v = *screen->layout();
    EXPECT_EQ(v.senderLabel->text, c.line);
    EXPECT_EQ(v.kindLabel->text, c.kind);
    advance(1);
    confirmDeletion(screen, 1);
    ASSERT_TRUE(deletionAnswered(screen));
    const auto sent = *http().lastRequest(c.path);
    EXPECT_EQ(sent.param("messageId"), id);
    EXPECT_EQ(sent.param("recent"), "true");  // no date: recent
    EXPECT_EQ(sent.signature, peer::SignatureOutcome::Accepted);
    // The answer alone tells nobody: the opener waits for the collapse.
    EXPECT_TRUE(told->removed.empty());
    // After the collapse the screen is gone and the opener has been told exactly once with this
    // id.
    advance(MessageDetailBase::kCollapseSeconds);
    EXPECT_FALSE(presentedNav());
    EXPECT_EQ(told->removed, std::vector<std::string>{id});
    // false: the opener is told after the dismissal, not while the detail is still presented.
    EXPECT_EQ(told->presentedWhenTold, std::vector<bool>{false});
    EXPECT_TRUE(other->removed.empty());
    // A further second brings no repeat.
    advance(1);
    EXPECT_EQ(told->removed.size(), 1u);
  }
}

// Both a cancel and an answer carrying only success "1" bring back the showing look. The second is
// treated as failed and toasts "删除失败！" for 3 seconds.
TEST_F(MessageDetailsTest, AFailedDeletionAndCancelBringTheShowingLookAndTheBarBack) {
  for (const char* reply : {"success only", "cancel"}) {
    SCOPED_TRACE(reply);
    auto hub = makeOpener();
    auto s = openWithReply(std::string("f-") + reply, hub);
    advance(1);
    ASSERT_TRUE(ui::driver::focus(s->msgTextView));
    // While the field is focused the bar sits at H − 355.
    EXPECT_EQ(s->inputBarView->frame().y(), H() - 355);
    // Tapping the trash item drops the bar to H − 64, closes the keyboard, removes the bar item
    // and shows the open bin.
    ASSERT_TRUE(ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem()));
    EXPECT_EQ(s->inputBarView->frame().y(), H() - 64);
    EXPECT_FALSE(s->msgTextView->isFirstResponder());
    EXPECT_FALSE(s->navigationItem().rightBarButtonItem());
    EXPECT_FALSE(s->layout()->trashButtonOpen->isHidden());
    if (std::string(reply) == "cancel") {
      // Button 0 cancels and button 1 confirms.
      ASSERT_TRUE(ui::driver::pressAlert(0));
    } else {
      http().replyOnce("POST", "/android/removeMessages.htm",
                       peer::Reply::json({{"success", "1"}}));
      ASSERT_TRUE(ui::driver::pressAlert(1));
      ASSERT_TRUE(deletionAnswered(s));
      EXPECT_EQ(lastToastText(), "删除失败！");
      EXPECT_EQ(lastToastSeconds(), 3.0);
    }
    // Restored: Showing again, the trash item back, the open bin hidden, the bar at rest and
    // nobody told.
    EXPECT_EQ(s->state(), MessageDetailBase::State::Showing);
    EXPECT_TRUE(s->navigationItem().rightBarButtonItem());
    EXPECT_TRUE(s->layout()->trashButtonOpen->isHidden());
    EXPECT_EQ(s->inputBarView->frame().y(), H() - 111);
    EXPECT_TRUE(hub->removed.empty());
    // Another try goes through.
    confirmDeletion(s, 1);
    ASSERT_TRUE(deletionAnswered(s));
    advance(1);
    EXPECT_EQ(hub->removed.back(), std::string("f-") + reply);
  }

  // The score detail restores too, and its confirmation carries its marks.
  auto hub = makeOpener();
  boxes()->add(peer::kWangId, "f-score", Direction::Sent);
  auto score = std::make_shared<AchievementViewController>();
  score->message = record("f-score", "期中考试", "语文 90");
  score->outbox = hub;
  score->isOutbox = true;
  show(score);
  advance(1);
  ASSERT_TRUE(ui::driver::tapBarItem(score->navigationItem().rightBarButtonItem()));
  auto alert = ui::driver::topAlert();
  ASSERT_TRUE(alert);
  // The score detail's confirmation has tag 100 and carries the message id as its accessibility
  // value; an HTTP 500 then returns it to Showing.
  EXPECT_EQ(alert->tag, 100);
  EXPECT_EQ(alert->accessibilityValue, "f-score");
  http().replyOnce("POST", "/android/removeSentMesgs.htm", peer::Reply::json(Json::object(), 500));
  ASSERT_TRUE(ui::driver::pressAlert(1));
  ASSERT_TRUE(deletionAnswered(score));
  EXPECT_EQ(score->state(), MessageDetailBase::State::Showing);
  EXPECT_TRUE(score->navigationItem().rightBarButtonItem());
}

TEST_F(MessageDetailsTest, TheReadFlagGoesOnceAndTheHubCountDropsOnceAndNeverBelowZero) {
  auto hub = makeOpener();
  // Counts are decimal texts; "commentInbox" is there to show that only "messageInbox" moves.
  hub->counts = {{"messageInbox", "1"}, {"commentInbox", "4"}};
  auto first = openFromInbox("r-1", hub);
  ASSERT_TRUE(runUntil([&] { return !first->readFlagInFlight(); }));
  const auto sent = *http().lastRequest(kReadFlagRoute);
  EXPECT_EQ(sent.param("messageId"), "r-1");
  EXPECT_EQ(sent.signature, peer::SignatureOutcome::Accepted);
  EXPECT_TRUE(first->message->readed);
  // "1" drops to "0" while "commentInbox" stays "4".
  EXPECT_EQ(hub->counts["messageInbox"], "0");
  EXPECT_EQ(hub->counts["commentInbox"], "4");
  close();

  // The same row again: already read, nothing is sent.
  auto again = std::make_shared<MessageViewController>();
  again->message = first->message;
  again->inbox = hub;
  again->page = hub;
  show(again);
  ASSERT_TRUE(settle());
  // Reopened through the same read message, the screen adds no second flag, so the count stays at
  // one request.
  EXPECT_EQ(http().requestCount(kReadFlagRoute), 1u);
  close();

  // Another unread one with the count at 0 stays at 0.
  auto second = openFromInbox("r-2", hub);
  ASSERT_TRUE(runUntil([&] { return !second->readFlagInFlight(); }));
  // At "0" the count stays "0" and never goes negative.
  EXPECT_EQ(hub->counts["messageInbox"], "0");
  close();

  // From the outbox and the parent's hub: flagged, the count untouched.
  hub->counts["messageInbox"] = "3";
  boxes()->add(peer::kWangId, "r-3", Direction::Sent);
  auto sentBox = std::make_shared<MessageViewController>();
  sentBox->message = record("r-3", "t", "c");
  sentBox->outbox = hub;
  sentBox->isOutbox = true;
  show(sentBox);
  ASSERT_TRUE(runUntil([&] { return !sentBox->readFlagInFlight(); }));
  close();
  auto fromHub = std::dynamic_pointer_cast<MessageViewController>(
      HubDetails::make(12, {record("r-4", "t", "c"), hub, true}));
  ASSERT_TRUE(fromHub);
  EXPECT_TRUE(fromHub->allowReply);
  boxes()->add(peer::kWangId, "r-4", Direction::Received);
  show(fromHub);
  ASSERT_TRUE(runUntil([&] { return !fromHub->readFlagInFlight(); }));
  // Four flags in all: r-1, r-2, r-3 and r-4; the reopened read message added none.
  EXPECT_EQ(http().requestCount(kReadFlagRoute), 4u);
  // Neither the outbox nor the parent's hub touches the teacher's count.
  EXPECT_EQ(hub->counts["messageInbox"], "3");
}

TEST_F(MessageDetailsTest, RepliesAreCheckedThenSentExactlyAsTyped) {
  auto hub = makeOpener();
  auto s = openWithReply("p-1", hub);
  const std::u16string pair = u"\U0001F600";  // two units
  // Builds the longest repetition of unit that does not exceed n UTF-16 units, as UTF-8. For
  // example, n = 500 with a pair gives 250 pairs, and n = 499 with 字 gives 499 of them.
  const auto units = [](size_t n, const std::u16string& unit) {
    std::u16string out;
    while (out.size() + unit.size() <= n) out += unit;
    return Utf16::toUtf8(out);
  };
  // "&", "=", "+", "#", a space and a trailing "&title=x" would all break or forge parameters if
  // the text were not encoded on its own.
  const std::string odd = "a&b=c+d#e f 中文 &title=x";
  const struct {
    const char* what;
    std::string text;
    bool sent;
    const char* toast;
  } cases[] = {
      {"500 units of pairs", units(500, pair), true, "回复成功"},
      {"500 units", units(500, u"字"), true, "回复成功"},
      {"501 units", units(500, u"字") + "x", false, "您输入的字数超过500字"},
      {"501 units ending in a pair", units(499, u"字") + Utf16::toUtf8(pair), false,
       "您输入的字数超过500字"},
      {"blank", " \n\u2006 ", false, nullptr},
      {"odd characters", odd, true, "回复成功"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    http().clearLog();
    const size_t toastsBefore = toasts().size();
    ASSERT_TRUE(ui::driver::focus(s->msgTextView));
    reply(s, c.text);
    // Waiting for replying_ to clear lets the next case send.
    ASSERT_TRUE(runUntil([&] { return !s->replying(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(http().requestCount(kRemarkReplyPath), c.sent ? 1u : 0u);
    if (c.sent) {
      const auto r = *http().lastRequest(kRemarkReplyPath);
      // The server receives the content exactly as typed, odd characters included.
      EXPECT_EQ(r.param("content"), c.text);
      EXPECT_EQ(r.param("title"), "re:日常表现");
      std::vector<std::string> keys;
      for (const auto& [k, value] : r.query) keys.push_back(k);
      // The query keys come in the signed order, with securyKey appended last.
      EXPECT_EQ(keys, (std::vector<std::string>{"accountId", "messageId", "content", "title",
                                                "securyKey"}));
      EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
      // Success clears the field and returns the bar to rest at H − 111.
      EXPECT_EQ(s->msgTextView->text(), "");
      EXPECT_EQ(s->inputBarView->frame().y(), H() - 111);
    }
    if (c.toast) {
      EXPECT_EQ(lastToastText(), c.toast);
    } else {
      // A blank text gives no toast and ends with the keyboard closed.
      EXPECT_EQ(toasts().size(), toastsBefore);
      EXPECT_FALSE(s->msgTextView->isFirstResponder());
    }
  }

  // The return key sends and inserts no line break.
  http().clearLog();
  ASSERT_TRUE(ui::driver::focus(s->msgTextView));
  ASSERT_TRUE(ui::driver::type(s->msgTextView, "好的"));
  // The return key's "\n" sends the typed "好的" instead of going into the text.
  ui::driver::pressReturn(s->msgTextView);
  ASSERT_TRUE(runUntil([&] { return http().requestCount(kRemarkReplyPath) == 1; }));
  EXPECT_EQ(http().lastRequest(kRemarkReplyPath)->param("content"), "好的");

  // Failures keep the text: with the server's message, or the fallback.
  ASSERT_TRUE(runUntil([&] { return !s->replying(); }));
  const struct {
    peer::Reply reply;
    const char* toast;
  } failures[] = {{peer::Reply::failure("已关闭回复"), "已关闭回复"},
                  {peer::Reply::json(Json::object(), 500), "发送失败，请检查网络连接"}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.toast);
    http().replyOnce("POST", kRemarkReplyPath, f.reply);
    reply(s, "再说一次");
    ASSERT_TRUE(runUntil([&] { return !s->replying(); }));
    EXPECT_EQ(lastToastText(), f.toast);
    EXPECT_EQ(s->msgTextView->text(), "再说一次");
  }
}

TEST_F(MessageDetailsTest, AReplyWhileTheReadFlagRunsGoesOut) {
  // The read flag's request is held unanswered, so it stays in flight while the reply is sent.
  http().hold("POST", kReadFlagRoute);
  auto hub = makeOpener();
  boxes()->add(peer::kWangId, "q-1", Direction::Received);
  auto s = std::make_shared<MessageViewController>();
  s->message = record("q-1", "日常表现", "c");
  s->parentPage = hub;
  s->allowReply = true;
  present(s);
  ASSERT_TRUE(runUntil([&] { return http().waiting(kReadFlagRoute) == 1; }));
  EXPECT_TRUE(s->readFlagInFlight());
  reply(s, "收到");
  // The reply goes out while the read flag is still waiting, because the two guards are separate.
  ASSERT_TRUE(runUntil([&] { return http().requestCount(kRemarkReplyPath) == 1; }));
  http().release("POST", kReadFlagRoute);
  ASSERT_TRUE(runUntil([&] { return !s->readFlagInFlight() && !s->replying(); }));
  // Once released, both clear, and the message ends up marked read.
  EXPECT_TRUE(s->message->readed);
}

TEST_F(MessageDetailsTest, TheCardFollowsTheTitleAndALongTextScrollsIntoView) {
  const std::string oneLine = "开会";
  std::string threeLines;
  while (MessageDetailBase::calcLableHeight(threeLines, 18) < 3 * 18) threeLines += "标题很长";
  const double lineTitle = MessageDetailBase::calcLableHeight(oneLine, 18);
  const double tallTitle = MessageDetailBase::calcLableHeight(threeLines, 18);
  // Guards that the tall title really is taller than two single lines.
  ASSERT_GT(tallTitle, 2 * lineTitle);
  std::string longText;
  while (MessageDetailBase::calcLableHeight(longText, 15) < H() - 100) longText += "很长的正文。";
  int n = 0;
  for (const auto& title : {oneLine, threeLines}) {
    SCOPED_TRACE(title);
    const double t = MessageDetailBase::calcLableHeight(title, 18);
    auto s = std::make_shared<MessageViewController>();
    s->message = record("k-" + std::to_string(++n), title, longText);
    s->message->readed = true;
    show(s);
    const auto& v = *s->layout();
    // The card covers the whole screen, since its look sets the height to the screen's.
    EXPECT_EQ(v.genieView->frame(), (ui::Rect{0, 0, W(), H()}));
    EXPECT_EQ(v.titleLabel->frame(), (ui::Rect{12, 12, W() - 24, t}));
    // Every row keeps a fixed distance below the title's bottom at 12 + t: the sender 8, the kind
    // 30, the time 52 and the divider 76. The content starts 10 below the divider's 0.5-high line.
    EXPECT_EQ(v.senderLabel->frame().y(), t + 20);
    EXPECT_EQ(v.kindLabel->frame().y(), t + 42);
    EXPECT_EQ(v.timeLabel->frame().y(), t + 64);
    EXPECT_EQ(v.divider->frame(), (ui::Rect{12, t + 88, W(), 0.5}));
    EXPECT_EQ(v.contentLabel->frame().y(), t + 98.5);
    EXPECT_EQ(v.titleLabel->font, ui::Font::boldSystem(18));
    // The panel scrolls over the visible area down to 12 below the text.
    ASSERT_TRUE(v.scrollView);
    // The scroll view spans the visible area, H − 64, and scrolls freely without paging.
    EXPECT_EQ(v.scrollView->frame(), (ui::Rect{0, 0, W(), H() - 64}));
    EXPECT_FALSE(v.scrollView->pagingEnabled);
    // Its content ends 12 below the text and is taller than the visible area, so the end of the
    // text can be scrolled into view.
    EXPECT_EQ(v.scrollView->contentSize().height, v.contentLabel->frame().maxY() + 12);
    EXPECT_GT(v.scrollView->contentSize().height, H() - 64);
    close();
  }
}

}  // namespace
}  // namespace ql
