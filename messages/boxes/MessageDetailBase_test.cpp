/*
 * Drives the notice, homework and comment detail screens through a fixture that presents them,
 * fakes the server's message boxes and HTTP replies, and steps a manual clock. Each test builds a
 * screen with detail(), presents it, and then checks one of four things: the card's frames and
 * colours, where the recent flag's day boundary falls, the signed deletion request and what
 * follows it, or cancellation. A last test covers a deletion answer that arrives after the screen
 * was closed. Time only moves when a test calls advance, so animations, transitions and delayed
 * replies land only then.
 */
#include "messages/boxes/MessageDetailBase.h"

#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/NavigationStyleUtil.h"
#include "foundation/Utf16.h"
#include "messages/boxes/CommentViewController.h"
#include "messages/boxes/DetailFixture.h"
#include "messages/boxes/HomeworkViewController.h"
#include "messages/boxes/NoticeViewController.h"
#include "platform/ui/Animation.h"

namespace ql {
namespace {

using Direction = peer::MessageBoxes::Direction;
using TimePoint = std::chrono::system_clock::time_point;

// Parses a fixed-format literal into a time point; the optional is dereferenced as is, so every
// literal passed here keeps the exact "yyyy-MM-dd HH:mm:ss" shape.
TimePoint at(const std::string& text) {
  return *DateUtils::string2Date(text, "yyyy-MM-dd HH:mm:ss");
}

::testing::AssertionResult near(const ui::Rect& a, const ui::Rect& b) {
  // An absolute tolerance is used because the expected heights are multiples of 1.2 x the font
  // size (21.6 = 1.2 x 18, 18 = 1.2 x 15), which floating-point arithmetic may not reproduce to
  // the last bit.
  auto close = [](double x, double y) { return std::abs(x - y) < 1e-9; };
  if (close(a.x(), b.x()) && close(a.y(), b.y()) && close(a.width(), b.width()) &&
      close(a.height(), b.height()))
    return ::testing::AssertionSuccess();
  // The failure text prints both rects, so a wrong frame shows its numbers.
  return ::testing::AssertionFailure() << ui::toString(a) << " is not " << ui::toString(b);
}

enum class Kind { Notice, Homework, Comment };

// A detail of that kind opened by `opener` from an outbox or from a received list.
std::shared_ptr<MessageDetailBase> detail(Kind kind, std::shared_ptr<Message> m, bool outbox,
                                          const std::shared_ptr<test::RecordingOpener>& opener) {
  std::shared_ptr<MessageDetailBase> screen;
  if (kind == Kind::Notice) {
    auto s = std::make_shared<NoticeViewController>();
    (outbox ? s->outbox : s->parentPage) = opener;
    screen = s;
  } else if (kind == Kind::Homework) {
    auto s = std::make_shared<HomeworkViewController>();
    (outbox ? s->outbox : s->parentPage) = opener;
    screen = s;
  } else {
    // The comment screen names its received-list opener inbox, where the other two use parentPage.
    auto s = std::make_shared<CommentViewController>();
    (outbox ? s->outbox : s->inbox) = opener;
    m->readed = true;  // no read flag in these tests
    screen = s;
  }
  // The message and the box side are set after the opener and before present, which is the order
  // the screens expect.
  screen->message = std::move(m);
  screen->isOutbox = outbox;
  return screen;
}

class MessageDetailTest : public test::DetailFixture {
 protected:
  // "返回" lives in the bar's title view.
  static void tapBack(const std::shared_ptr<MessageDetailBase>& screen) {
    // The action is sent to the wrapped left button directly, not through a bar item.
    screen->navigationItemWraper()->leftBtn->sendActions(ui::ControlEvent::TouchUpInside);
  }
};

// Each case checks the whole card, the navigation bar and the hidden open bin, then leaves with
// "返回".
TEST_F(MessageDetailTest, RowsFollowTheMeasuredHeightsAndTheBarOffersDeletion) {
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height();
  struct Case {
    Kind kind;
    const char* kindText;
    double cardHeight;
    bool outbox;
    int titleChars, contentChars;
    // Title at 18 points: 4 or 19 characters fit one line (21.6), 20 or 38 take two (43.2), 40
    // take three (64.8). Content at 15 points: 10 characters take one line (18), 46 take two (36),
    // 47 take three (54). 2000 characters would need 87 lines, so the capped 666 is expected.
    double titleHeight, contentHeight;  // CJK: 19 per line at 18 points, 23 at 15 points
  } cases[] = {
      {Kind::Notice, "类型：通知", H, false, 4, 10, 21.6, 18},
      {Kind::Notice, "类型：通知", H, true, 40, 2000, 64.8, 666},  // cut at the screen's height
      {Kind::Homework, "类型：家庭作业", H, false, 19, 47, 21.6, 54},
      {Kind::Homework, "类型：家庭作业", H, true, 20, 2000, 43.2, 666},
      {Kind::Comment, "类型：日常表现", H - 64, false, 1, 1, 21.6, 18},
      {Kind::Comment, "类型：日常表现", H - 64, true, 38, 46, 43.2, 36},
  };
  auto cjk = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "课";
    return s;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kindText + std::string(c.outbox ? " sent" : " received") +
                 std::to_string(c.contentChars));
    auto opener = makeOpener();
    auto m = record("m1", cjk(c.titleChars), cjk(c.contentChars));
    // A long recipient list checks that the blue span reaches the end of the names however long
    // they are.
    m->receiverName = "三年级(1)班、三年级(2)班全体家长";
    auto screen = present(detail(c.kind, m, c.outbox, opener));
    const auto& v = *screen->layout();

    // The grey background stops 64 points short of the screen's height. The notice and homework
    // cards are full height, and the comment card matches the background.
    EXPECT_EQ(v.background->frame(), (ui::Rect{0, 0, W, H - 64}));
    EXPECT_EQ(*v.background->backgroundColor(),
              AppColor::sharedAppColor().colorWithString("#ededf3"));
    EXPECT_EQ(v.genieView->frame(), (ui::Rect{0, 0, W, c.cardHeight}));
    EXPECT_EQ(*v.genieView->backgroundColor(), ui::Color::white());

    EXPECT_TRUE(near(v.titleLabel->frame(), ui::Rect{12, 12, W - 24, c.titleHeight}));
    EXPECT_EQ(v.titleLabel->font, ui::Font::boldSystem(18));
    // With a one-line title this is 12 + 21.6 + 8 = 41.6.
    const double senderTop = 12 + c.titleHeight + 8;
    EXPECT_TRUE(near(v.senderLabel->frame(), ui::Rect{12, senderTop, W - 24, 14}));
    const std::string sender =
        c.outbox ? "收件人：三年级(1)班、三年级(2)班全体家长" : "发件人：李强";
    EXPECT_EQ(v.senderLabel->text, sender);
    // The first span covers the four-character prefix, which is four UTF-16 units. The second
    // span's length is counted in UTF-16 units, not bytes.
    ASSERT_EQ(v.senderLabel->spans.size(), 2u);
    EXPECT_EQ(v.senderLabel->spans[0].length, 4u);
    EXPECT_EQ(*v.senderLabel->spans[0].color,
              AppColor::sharedAppColor().colorWithString("#8e8e8e"));
    EXPECT_EQ(v.senderLabel->spans[1].start, 4u);
    EXPECT_EQ(v.senderLabel->spans[1].length, Utf16::length(sender) - 4);
    EXPECT_EQ(*v.senderLabel->spans[1].color,
              AppColor::sharedAppColor().colorWithString("#2196f3"));
    EXPECT_EQ(v.kindLabel->text, c.kindText);
    // Each 14-point row is followed by an 8-point gap, so each row sits 22 below the one before
    // it.
    EXPECT_TRUE(near(v.kindLabel->frame(), ui::Rect{12, senderTop + 22, W - 24, 14}));
    EXPECT_EQ(v.timeLabel->text, "发送时间：12-09 08:30");
    EXPECT_TRUE(near(v.timeLabel->frame(), ui::Rect{12, senderTop + 44, W - 24, 14}));
    // The divider is 24 below the time row (14 + 10) and is W wide from x 12. The content starts
    // 10.5 below the divider.
    EXPECT_TRUE(near(v.divider->frame(), ui::Rect{12, senderTop + 44 + 24, W, 0.5}));
    EXPECT_TRUE(near(v.contentLabel->frame(),
                     ui::Rect{12, senderTop + 44 + 34.5, W - 24, c.contentHeight}));
    EXPECT_LE(v.contentLabel->frame().height(), H);
    EXPECT_EQ(v.contentLabel->numberOfLines, 0);
    EXPECT_EQ(v.contentLabel->font, ui::Font::boldSystem(15));

    EXPECT_EQ(screen->navigationItemWraper()->titleLabel->text, "详细信息");
    EXPECT_EQ(screen->navigationItemWraper()->leftBtn->currentTitle(), "返回");
    // Before any tap the right bar item is the 30 x 30 trash button itself.
    auto right = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(right);
    EXPECT_EQ(right->customView, v.trashButton);
    EXPECT_EQ(v.trashButton->frame().size, (ui::Size{30, 30}));
    ASSERT_TRUE(v.trashButtonOpen);
    EXPECT_TRUE(v.trashButtonOpen->isHidden());
    // The open bin sits in the screen's own view at H - 64 - 40, hidden until a confirmation is
    // shown.
    EXPECT_EQ(v.trashButtonOpen->frame(), (ui::Rect{W - 50, H - 104, 30, 30}));
    EXPECT_EQ(v.trashButtonOpen->superview(), screen->view());

    tapBack(screen);
    advance(ui::kTransitionSeconds);
    EXPECT_FALSE(presentedNav());
    // Leaving with "返回" never tells the opener.
    EXPECT_TRUE(opener->removed.empty());
  }
}

// Each case sets the device time zone and the manual clock, which is what recentFlag measures
// "today" against.
TEST_F(MessageDetailTest, RecentIsMidnightLessThreeTimes86400Seconds) {
  struct Case {
    const char* zone;
    const char* now;
    const char* sent;
    const char* recent;
  } cases[] = {
      // Today the 10th: the 7th at 00:00 is recent, the 6th at 23:59 is not.
      {"Asia/Shanghai", "2026-12-10 15:00:00", "2026-12-07 00:00:00", "true"},
      {"Asia/Shanghai", "2026-12-10 15:00:00", "2026-12-06 23:59:59", "false"},
      // Daylight time ends on 1 November: midnight of the 3rd less 3 x 86,400 s is 01:00 on the
      // 31st, an hour after that day's midnight.
      {"America/New_York", "2026-11-03 10:00:00", "2026-10-31 00:30:00", "false"},
      {"America/New_York", "2026-11-03 10:00:00", "2026-10-31 00:59:59", "false"},
      {"America/New_York", "2026-11-03 10:00:00", "2026-10-31 01:00:00", "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.sent);
    platform::Device::current().timeZone = c.zone;
    loop().useManualClock(at(c.now));
    EXPECT_EQ(MessageDetailBase::recentFlag(at(c.sent)), c.recent);
  }
  // Without a date the flag is "true".
  EXPECT_EQ(MessageDetailBase::recentFlag(std::nullopt), "true");
}

TEST_F(MessageDetailTest, DeletionAgainstThePeer) {
  loop().useManualClock(at("2026-12-10 15:00:00"));
  // The ampersand, equals sign, hash, plus and space must survive the query encoding, so the peer
  // reads back and deletes exactly this id.
  const std::string odd = "m&1=2#x+y z";
  struct Case {
    Kind kind;
    bool outbox;
    const char* id;
    std::optional<std::string> sent;
    const char* recent;
    // Peer lets the fake server decide. SuccessOnly and Error1 replace one answer. Http500 injects
    // one server fault. Offline turns the network off.
    enum { Peer, SuccessOnly, Error1, Http500, Offline } reply;
    bool deleted;
  } cases[] = {
      {Kind::Notice, false, "n-1", "2026-12-07 00:00:00", "true", Case::Peer, true},
      {Kind::Notice, true, "n-2", "2026-12-06 23:59:59", "false", Case::Peer, true},
      {Kind::Homework, false, "h-1", std::nullopt, "true", Case::Peer, true},
      {Kind::Homework, true, "h-2", "2025-01-01 08:00:00", "false", Case::Peer, true},
      {Kind::Comment, false, "c-1", "2026-12-09 08:00:00", "true", Case::Peer, true},
      {Kind::Comment, true, "m&1=2#x+y z", std::nullopt, "true", Case::Peer, true},
      // The id is in the other box: the peer refuses it.
      {Kind::Notice, true, "n-1r", std::nullopt, "true", Case::Peer, false},
      {Kind::Notice, false, "n-3", std::nullopt, "true", Case::SuccessOnly, false},
      {Kind::Homework, false, "h-3", std::nullopt, "true", Case::Error1, false},
      {Kind::Comment, true, "c-3", std::nullopt, "true", Case::Http500, false},
      {Kind::Notice, false, "n-4", std::nullopt, "true", Case::Offline, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id + std::string(c.outbox ? " sent" : " received"));
    const std::string path =
        c.outbox ? "/android/removeSentMesgs.htm" : "/android/removeMessages.htm";
    const auto box = c.outbox ? Direction::Sent : Direction::Received;
    // The failing server knows no such message, so it deletes nothing.
    if (c.reply != Case::Http500)
      boxes()->add(peer::kWangId, c.id, std::string(c.id) == "n-1r" ? Direction::Received : box);
    // A bare success reply, without what the peer normally answers, is expected to count as a
    // failed deletion.
    if (c.reply == Case::SuccessOnly) http().replyOnce("POST", path, peer::Reply::success());
    if (c.reply == Case::Error1)
      http().replyOnce("POST", path, peer::Reply::json(Json{{"error", "1"}}));
    if (c.reply == Case::Http500) http().setFault("POST", path, {peer::Fault::Kind::Status500}, 1);
    NetworkState::setNetworkEnabled(c.reply != Case::Offline);
    // The log is cleared so that requestsTo sees only this case's request.
    http().clearLog();
    const size_t toastsBefore = test::toasts().size();

    auto opener = makeOpener();
    auto m = record(c.id, "标题", "内容");
    if (c.sent) m->creationTimeDate = at(*c.sent);
    auto screen = present(detail(c.kind, m, c.outbox, opener));
    // Button 1 is the confirming button; button 0 cancels.
    confirmDeletion(screen, 1);
    ASSERT_TRUE(deletionAnswered(screen));

    if (c.reply != Case::Offline) {
      auto requests = http().requestsTo(path);
      ASSERT_EQ(requests.size(), 1u);
      const auto& r = requests[0];
      EXPECT_EQ(r.method, "POST");
      // All parameters travel in the query and the body stays empty. Exactly these four keys are
      // sent, and the peer must accept the signature.
      EXPECT_TRUE(r.rawBody.empty());
      std::vector<std::string> keys;
      for (const auto& [k, v] : r.query) keys.push_back(k);
      EXPECT_EQ(keys, (std::vector<std::string>{"accountId", "messageId", "recent", "securyKey"}));
      EXPECT_EQ(r.param("accountId"), peer::kWangId);
      EXPECT_EQ(r.param("messageId"), c.id);
      EXPECT_EQ(r.param("recent"), c.recent);
      EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
    } else {
      // With the network off, no request leaves at all.
      EXPECT_EQ(http().requestCount(), 0u);
    }
    // Never another id.
    for (const auto& r : http().requests()) EXPECT_EQ(r.param("messageId").value_or(c.id), c.id);

    const auto& v = *screen->layout();
    if (c.deleted) {
      // A good answer starts the 0.7 s collapse, and the screen stays Animating until it ends.
      EXPECT_EQ(screen->state(), MessageDetailBase::State::Animating);
      const auto* genie = ui::Animator::shared().last("genieOut");
      ASSERT_TRUE(genie);
      EXPECT_EQ(genie->view.lock(), v.genieView);
      EXPECT_DOUBLE_EQ(genie->duration, 0.7);
      const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height();
      // The card collapses to a 15 x 8 target that is 8 in and 18 down from the open bin's corner
      // (W - 50, H - 104), so it lands inside the bin.
      EXPECT_EQ(genie->targets[0].second, ui::toString(ui::Rect{W - 42, H - 86, 15, 8}));
      EXPECT_EQ(genie->targets[1].second, "top");
      // The opener hears nothing until the collapse has finished.
      EXPECT_TRUE(opener->removed.empty());
      advance(0.7);
      EXPECT_EQ(screen->state(), MessageDetailBase::State::Closed);
      // The bin image is back to the closed 30 x 30 one; the open image is 30 x 32.
      EXPECT_EQ(v.trashButtonOpen->currentImage()->size(), (ui::Size{30, 30}));  // closed bin
      EXPECT_FALSE(presentedNav());  // without animation
      EXPECT_EQ(opener->removed, std::vector<std::string>{c.id});
      // The opener is told only after the screen is already gone.
      EXPECT_EQ(opener->presentedWhenTold, std::vector<bool>{false});
      EXPECT_FALSE(boxes()->holds(peer::kWangId, c.id, box));
      EXPECT_EQ(test::toasts().size(), toastsBefore);
    } else {
      // Each failure kind shows exactly one "删除失败！" toast, 150 points off centre.
      EXPECT_EQ(lastToastText(), "删除失败！");
      auto shown = test::toasts();
      EXPECT_EQ(std::count_if(shown.begin() + static_cast<long>(toastsBefore), shown.end(),
                              [](const ui::HudRecord& t) { return t.detail == "删除失败！"; }),
                1);
      EXPECT_EQ(shown.back().yOffset, 150);
      // These screens keep the confirming look after a failure: no delete button and the open bin
      // still shown.
      EXPECT_EQ(screen->state(), MessageDetailBase::State::Confirming);
      EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
      EXPECT_FALSE(v.trashButtonOpen->isHidden());
      EXPECT_EQ(v.trashButtonOpen->currentImage()->size(), (ui::Size{30, 32}));  // still open
      // A second later the screen is still presented. It is dismissed here so the next case starts
      // with nothing on screen.
      advance(1);
      EXPECT_TRUE(presentedNav());
      EXPECT_TRUE(opener->removed.empty());
      presentedNav()->dismiss(false);
    }
    // Clears the one-shot fault in case the request never consumed it.
    http().clearFault("POST", path);
  }
  // Only the six Peer cases the server accepted are gone, in order; "n-1r" and every failure case
  // left nothing deleted.
  EXPECT_EQ(boxes()->deleted(), (std::vector<std::string>{"n-1", "n-2", "h-1", "h-2", "c-1", odd}));
}

// "取消" must put the same delete button back and hide the bin; a second confirmation can then be
// opened and cancelled.
TEST_F(MessageDetailTest, CancelPutsTheDeleteButtonBackAndHidesTheBin) {
  auto opener = makeOpener();
  auto screen = present(detail(Kind::Notice, record("n-1", "标题", "内容"), false, opener));
  const auto& v = *screen->layout();
  ASSERT_TRUE(ui::driver::tapBarItem(screen->navigationItem().rightBarButtonItem()));
  // While the confirmation shows there is no delete button to open a second one.
  EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
  EXPECT_FALSE(v.trashButtonOpen->isHidden());
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  // Button 0 is "取消".
  ASSERT_TRUE(ui::driver::pressAlert(0));
  auto right = screen->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(right);
  EXPECT_TRUE(v.trashButtonOpen->isHidden());
  EXPECT_EQ(screen->state(), MessageDetailBase::State::Showing);
  // The same button again: it opens the confirmation once more.
  ASSERT_TRUE(ui::driver::tapBarItem(right));
  EXPECT_TRUE(ui::driver::topAlert());
  ASSERT_TRUE(ui::driver::pressAlert(0));
  ASSERT_TRUE(settle());
  // Neither cancelled confirmation sent a deletion request.
  EXPECT_EQ(http().requestCount("/android/removeMessages.htm"), 0u);
}

// The deletion answer is delayed by 300 ms and arrives after the user has left with "返回" and
// opened another message.
TEST_F(MessageDetailTest, ASuccessAfterLeavingTellsTheOpenerOnceAndDismissesNothingElse) {
  boxes()->add(peer::kWangId, "n-late", Direction::Received);
  // Kind None with AsIs keeps the peer's real answer and only delays it.
  http().setFault(
      "POST", "/android/removeMessages.htm",
      {peer::Fault::Kind::None, peer::Fault::Success::AsIs, std::chrono::milliseconds(300)});
  auto opener = makeOpener();
  auto first = present(detail(Kind::Notice, record("n-late", "标题", "内容"), false, opener));
  confirmDeletion(first, 1);
  tapBack(first);
  advance(ui::kTransitionSeconds);
  ASSERT_FALSE(presentedNav());
  // The user opens another row meanwhile.
  auto other = makeOpener();
  auto second = present(detail(Kind::Notice, record("n-other", "另一条", "内容"), false, other));
  ASSERT_TRUE(deletionAnswered(first));
  advance(1);
  // The first opener is told exactly once, even though its screen was already closed.
  EXPECT_EQ(opener->removed, std::vector<std::string>{"n-late"});
  EXPECT_TRUE(other->removed.empty());
  ASSERT_TRUE(presentedNav());
  // The late answer dismisses nothing, so the second screen stays on top.
  EXPECT_EQ(presentedNav()->topViewController(), second);
  // No collapse runs for a screen that is no longer shown, and no toast appears.
  EXPECT_FALSE(ui::Animator::shared().last("genieOut"));
  EXPECT_TRUE(test::toasts().empty());
}

}  // namespace
}  // namespace ql
