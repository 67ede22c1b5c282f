/*
 * Exercises the main loop through the test fixture's loop(), advance() and runUntil(), with
 * advance() moving the manual clock. The tests cover timer order and clock movement, and repeating
 * and invalidated timers. They also cover timers whose blocks keep their owner alive, posted work
 * between timers, and work sent to the worker pool.
 */
#include "platform/loop/MainLoop.h"

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/loop/OffLoopWork.h"
#include "testing/Fixture.h"

namespace ql::platform {
namespace {

class MainLoopTest : public test::Fixture {};

TEST_F(MainLoopTest, APoolJobCountsUntilItsResultWaitsOnTheLoop) {
  std::promise<void> go;
  std::shared_future<void> allowed = go.get_future().share();
  bool done = false;
  // The worker blocks on the future, so the job is still counted when checked right after posting.
  dispatchGlobal([allowed] { allowed.wait(); }, [&done] { done = true; });
  EXPECT_EQ(offLoopWork().poolJobs, 1u);
  go.set_value();
  // The count drops only after done is posted, so one poll afterwards runs it.
  ASSERT_TRUE(runUntil([] { return offLoopWork().poolJobs == 0; }));
  loop().poll();
  EXPECT_TRUE(done);
}

TEST_F(MainLoopTest, TimersFireInDeadlineOrderAndTimeMovesWithThem) {
  std::vector<std::pair<int, double>> fired;
  auto start = loop().now();
  auto at = [&](int id) {
    return [&, id] {
      fired.emplace_back(id, std::chrono::duration<double>(loop().now() - start).count());
    };
  };
  dispatchAfter(3, at(3));
  dispatchAfter(1, at(1));
  dispatchAfter(2, at(2));
  // Deadlines are 1, 2, 2 and 3. advance(2.5) fires the first three, the pair at 2 in scheduling
  // order, each seeing now() at its own deadline.
  dispatchAfter(2, at(22));  // same deadline: order of scheduling
  advance(2.5);
  EXPECT_EQ(fired, (std::vector<std::pair<int, double>>{{1, 1.0}, {2, 2.0}, {22, 2.0}}));
  advance(1);
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired[3], std::make_pair(3, 3.0));
  EXPECT_DOUBLE_EQ(std::chrono::duration<double>(loop().now() - start).count(), 3.5);
}

TEST_F(MainLoopTest, RepeatingTimerRepeatsUntilInvalidated) {
  int ticks = 0;
  auto timer = scheduledTimer(5.0, true, [&](Timer& t) {
    if (++ticks == 3) t.invalidate();
  });
  // Deadlines 5 and 10 fall within 12. The third tick, at 15, comes with the next advance, where
  // the block invalidates the timer so nothing more fires.
  advance(12);
  EXPECT_EQ(ticks, 2);
  advance(100);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(loop().pendingTimers(), 0u);
}

TEST_F(MainLoopTest, InvalidatedTimerNeverFires) {
  bool fired = false;
  auto timer = dispatchAfter(1, [&] { fired = true; });
  // Invalidated by another timer that is due at the same moment but was scheduled first.
  auto killer = loop().schedule(0.5, false, [&](Timer&) { timer->invalidate(); });
  advance(10);
  EXPECT_FALSE(fired);
}

// The owner of a timer often invalidates it when it goes, and the timer's block may be what
// keeps that owner alive.
TEST_F(MainLoopTest, ATimerWhoseBlockHoldsItsOwnerCanBeInvalidatedOrCancelled) {
  struct Owner {
    TimerPtr timer;
    ~Owner() {
      if (timer) timer->invalidate();
    }
  };
  for (bool cancelAll : {false, true}) {
    auto owner = std::make_shared<Owner>();
    // The block captures owner while owner holds the timer; only releasing the block breaks that
    // cycle.
    owner->timer = loop().schedule(5, true, [owner](Timer&) {});
    std::weak_ptr<Owner> watch = owner;
    TimerPtr timer = owner->timer;
    owner.reset();
    if (cancelAll)
      loop().cancelTimers();
    else
      timer->invalidate();
    EXPECT_TRUE(watch.expired()) << cancelAll;
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop().pendingTimers(), 0u);
  }
}

TEST_F(MainLoopTest, TimerScheduledInsideTimerFiresInSameAdvanceWhenDue) {
  std::vector<int> order;
  dispatchAfter(1, [&] {
    order.push_back(1);
    // Scheduled at time 1, so these are due at 2 and 11. The first fires within advance(5) because
    // fireDueTimers looks at the map again after each block.
    dispatchAfter(1, [&] { order.push_back(2); });    // due at 2: inside this advance
    dispatchAfter(10, [&] { order.push_back(3); });   // due at 11: not yet
  });
  advance(5);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  advance(6);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainLoopTest, PostedWorkRunsBetweenTimers) {
  std::vector<std::string> order;
  dispatchAfter(1, [&] {
    order.push_back("timer1");
    // The posted handler runs in the poll after timer1, before timer2 is due at 2 s.
    dispatchMain([&] { order.push_back("posted"); });
  });
  dispatchAfter(2, [&] { order.push_back("timer2"); });
  advance(3);
  EXPECT_EQ(order, (std::vector<std::string>{"timer1", "posted", "timer2"}));
}

TEST_F(MainLoopTest, GlobalWorkResultComesBackOnTheMainLoop) {
  std::thread::id worker;
  std::optional<bool> doneOnMain;
  dispatchGlobal<int>([&] {
    worker = std::this_thread::get_id();
    return 42;
  }, [&](int v) {
    EXPECT_EQ(v, 42);
    doneOnMain = loop().isMainThread();
  });
  ASSERT_TRUE(runUntil([&] { return doneOnMain.has_value(); }));
  EXPECT_TRUE(*doneOnMain);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST_F(MainLoopTest, RealClockTimersFireUnderRunUntil) {
  loop().useRealClock();
  bool fired = false;
  dispatchAfter(0.01, [&] { fired = true; });
  EXPECT_TRUE(runUntil([&] { return fired; }, std::chrono::seconds(5)));
}

TEST_F(MainLoopTest, RunUntilGivesUpAtItsLimit) {
  EXPECT_FALSE(runUntil([] { return false; }, std::chrono::milliseconds(30)));
}

}  // namespace
}  // namespace ql::platform
