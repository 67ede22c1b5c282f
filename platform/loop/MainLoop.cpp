/*
 * Runs all main-thread work on one asio io_context plus a map of timers ordered by deadline. Time
 * comes from either the system clock or a manual clock that moves only through advance() and
 * block(). poll(), advance() and runUntil() interleave the two: posted handlers run, due timers
 * fire one at a time, and restart() follows each poll so the context can run again. Other threads
 * reach the loop only through post(). dispatchGlobal runs work on a two-thread pool and posts its
 * completion back, while atomic counters report the work still off the loop.
 */
#include "platform/loop/MainLoop.h"

#include <asio.hpp>
#include <atomic>
#include <map>
#include <thread>

#include "platform/log/Log.h"
#include "platform/loop/OffLoopWork.h"

namespace ql::platform {

struct MainLoop::Impl {
  asio::io_context io;
  // The guard keeps the context from running out of work, so run_one_for waits for a posted
  // handler instead of returning at once.
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  std::thread::id mainThread = std::this_thread::get_id();
  bool manual = false;
  TimePoint manualNow{};
  uint64_t nextSeq = 0;
  bool stopped = false;
  // Keyed by (deadline, order of scheduling) so equal deadlines fire in the order they were set.
  std::map<std::pair<TimePoint, uint64_t>, TimerPtr> timers;
};

void Timer::invalidate() {
  valid_ = false;
  // Releases whatever the block captured. The block leaves the timer before its captures go:
  // a capture's destructor may invalidate this very timer again (a screen that owns it).
  auto released = std::move(fn_);
  // Reset explicitly because a moved-from std::function is left unspecified; the captures go when
  // released leaves scope, after fn_ is already empty.
  fn_ = nullptr;
}

MainLoop& MainLoop::main() {
  static MainLoop* loop = new MainLoop();  // never destroyed: worker threads may still post
  return *loop;
}

MainLoop::MainLoop() : impl_(std::make_unique<Impl>()) {}
MainLoop::~MainLoop() = default;

asio::io_context& MainLoop::io() { return impl_->io; }
bool MainLoop::isMainThread() const { return std::this_thread::get_id() == impl_->mainThread; }

TimePoint MainLoop::now() const { return impl_->manual ? impl_->manualNow : Clock::now(); }

TimePoint MainLoop::defaultManualStart() {
  return TimePoint(std::chrono::seconds(1788220800));  // 2026-09-01T00:00:00Z = 08:00 Beijing
}

void MainLoop::useManualClock(TimePoint start) {
  impl_->manual = true;
  impl_->manualNow = start;
}
void MainLoop::useRealClock() { impl_->manual = false; }
bool MainLoop::hasManualClock() const { return impl_->manual; }

void MainLoop::post(std::function<void()> fn) { asio::post(impl_->io, std::move(fn)); }

TimerPtr MainLoop::schedule(double seconds, bool repeats, std::function<void(Timer&)> fn) {
  auto timer = std::make_shared<Timer>();
  timer->fn_ = std::move(fn);
  timer->repeats_ = repeats;
  // A repeating timer of zero interval would spin forever; the phone clamps it likewise.
  timer->interval_ = repeats ? std::max(seconds, 0.0001) : std::max(seconds, 0.0);
  timer->fireDate_ = now() + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(timer->interval_));
  timer->seq_ = impl_->nextSeq++;
  // An invalidated timer keeps its entry until fireDueTimers reaches and drops it; pendingTimers
  // skips such entries.
  impl_->timers.emplace(std::make_pair(timer->fireDate_, timer->seq_), timer);
  return timer;
}

void MainLoop::cancelTimers() {
  // Taken out first: a block's captures, released by invalidate(), may touch the loop.
  auto timers = std::move(impl_->timers);
  impl_->timers.clear();
  for (auto& [key, timer] : timers) timer->invalidate();
}

size_t MainLoop::pendingTimers() const {
  size_t n = 0;
  for (auto& [key, t] : impl_->timers) n += t->valid_ ? 1 : 0;
  return n;
}

// Each timer leaves the map before its block runs. A repeating timer is first put back under its
// next deadline with a fresh sequence number. This way a block that schedules or invalidates
// timers meets a consistent map, and timers it adds fire in this same call when due.
size_t MainLoop::fireDueTimers(TimePoint upTo, bool advanceClock) {
  size_t fired = 0;
  while (!impl_->timers.empty()) {
    auto it = impl_->timers.begin();
    if (it->first.first > upTo) break;
    TimerPtr timer = it->second;
    impl_->timers.erase(it);
    if (!timer->valid_) continue;
    // The manual clock jumps to each deadline, so now() inside the block equals the fire date, and
    // an overdue timer never moves the clock back.
    if (advanceClock && timer->fireDate_ > impl_->manualNow) impl_->manualNow = timer->fireDate_;
    if (timer->repeats_) {
      // The next deadline counts from the last deadline, not from now. A 5 s repeater under
      // advance(12) fires at 5 and 10, then waits at 15.
      timer->fireDate_ += std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(timer->interval_));
      timer->seq_ = impl_->nextSeq++;
      impl_->timers.emplace(std::make_pair(timer->fireDate_, timer->seq_), timer);
    } else {
      timer->valid_ = false;
    }
    auto fn = timer->fn_;  // the block may invalidate its own timer
    if (fn) fn(*timer);
    if (!timer->repeats_) timer->fn_ = nullptr;
    ++fired;
    // Under advance(), handlers posted by a block run before the next timer fires.
    if (advanceClock) impl_->io.poll();
    impl_->io.restart();
  }
  return fired;
}

void MainLoop::block(double seconds) {
  if (seconds <= 0) return;
  auto d = std::chrono::round<Clock::duration>(std::chrono::duration<double>(seconds));
  if (impl_->manual)
    impl_->manualNow += d;
  else
    std::this_thread::sleep_for(d);
}

void MainLoop::advance(double seconds) {
  if (!impl_->manual) {
    QL_LOGE("advance() needs the manual clock");
    return;
  }
  impl_->io.poll();
  impl_->io.restart();
  TimePoint target = impl_->manualNow + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(seconds));
  fireDueTimers(target, true);
  // The clock ends exactly at the target even if the last timer fired earlier. From 0,
  // advance(2.5) with timers at 1 and 2 leaves now() at 2.5.
  impl_->manualNow = std::max(impl_->manualNow, target);
  impl_->io.poll();
  impl_->io.restart();
}

size_t MainLoop::poll() {
  size_t n = impl_->io.poll();
  impl_->io.restart();
  // Under the manual clock poll never fires timers, so timers made overdue by block() wait for
  // advance().
  if (!impl_->manual) n += fireDueTimers(Clock::now(), false);
  n += impl_->io.poll();
  impl_->io.restart();
  return n;
}

bool MainLoop::runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    poll();
    if (predicate()) return true;
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= decltype(left)::zero()) return false;
    auto wait = std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(20));
    // With the real clock the wait is cut to the time left until the earliest timer, clamped at
    // zero, so a due timer is not held back by the 20 ms slice.
    if (!impl_->manual && !impl_->timers.empty()) {
      auto untilTimer = impl_->timers.begin()->first.first - Clock::now();
      if (untilTimer < wait) wait = std::max<std::chrono::steady_clock::duration>(untilTimer, {});
    }
    impl_->io.run_one_for(wait);
    impl_->io.restart();
  }
}

void MainLoop::run() {
  impl_->stopped = false;
  while (!impl_->stopped) {
    runUntil([this] { return impl_->stopped; }, std::chrono::hours(24));
  }
}

void MainLoop::stop() {
  post([this] { impl_->stopped = true; });
}

void dispatchMain(std::function<void()> fn) { MainLoop::main().post(std::move(fn)); }

TimerPtr dispatchAfter(double seconds, std::function<void()> fn) {
  return MainLoop::main().schedule(seconds, false, [fn = std::move(fn)](Timer&) { fn(); });
}

TimerPtr scheduledTimer(double seconds, bool repeats, std::function<void(Timer&)> fn) {
  return MainLoop::main().schedule(seconds, repeats, std::move(fn));
}

namespace {
std::atomic<size_t> poolJobs{0};
std::atomic<size_t> fileWrites{0};
}  // namespace

void dispatchGlobal(std::function<void()> work, std::function<void()> done) {
  auto& loop = MainLoop::main();
  static std::once_flag once;
  static asio::thread_pool* pool = nullptr;
  std::call_once(once, [] { pool = new asio::thread_pool(2); });
  ++poolJobs;
  asio::post(*pool, [&loop, work = std::move(work), done = std::move(done)]() mutable {
    work();
    if (done) loop.post(std::move(done));
    // The count drops only after done is posted, so a caller that sees zero and then polls the
    // loop finds the completion queued.
    --poolJobs;
  });
}

OffLoopWork offLoopWork() { return {poolJobs.load(), fileWrites.load()}; }
void fileWritesQueued(size_t count) { fileWrites += count; }
void fileWritesDone(size_t count) { fileWrites -= count; }

}  // namespace ql::platform
