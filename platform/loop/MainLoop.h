#pragma once
// The main loop: everything the phone ran on its main thread runs here, on one asio::io_context.
// The loop owns the clock; tests switch it to a manual clock and move time with advance().
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace asio {
class io_context;
}

namespace ql::platform {

using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;

class MainLoop;

// A one-shot or repeating timer on the main loop. Invalidating it before it fires means it never
// runs; a repeating timer keeps firing until invalidated.
class Timer {
 public:
  void invalidate();
  bool isValid() const { return valid_; }
  bool repeats() const { return repeats_; }
  double interval() const { return interval_; }
  TimePoint fireDate() const { return fireDate_; }

 private:
  friend class MainLoop;
  std::function<void(Timer&)> fn_;
  TimePoint fireDate_{};
  double interval_ = 0;
  uint64_t seq_ = 0;
  bool repeats_ = false;
  bool valid_ = true;
};
using TimerPtr = std::shared_ptr<Timer>;

class MainLoop {
 public:
  // The process's main loop; the thread that first asks for it is the main thread.
  static MainLoop& main();
  ~MainLoop();

  asio::io_context& io();
  bool isMainThread() const;

  // Clock.
  TimePoint now() const;
  void useManualClock(TimePoint start = defaultManualStart());
  void useRealClock();
  bool hasManualClock() const;
  // Manual clock only: moves time forward, firing due timers in deadline order (timers scheduled
  // while advancing fire too when due) and running posted work in between.
  void advance(double seconds);
  static TimePoint defaultManualStart();  // 2026-09-01 08:00 in Beijing
  // Holds the loop for a while with nothing run meanwhile: a real sleep, or under the manual
  // clock the clock moved without firing timers (they fire, late, at the next turn).
  void block(double seconds);

  // Work. post() may be called from any thread.
  void post(std::function<void()> fn);
  TimerPtr schedule(double seconds, bool repeats, std::function<void(Timer&)> fn);

  // Runs ready handlers and due timers without waiting; returns how many ran.
  size_t poll();
  // Runs the loop until the predicate holds or the real-time limit passes; true if it held.
  bool runUntil(const std::function<bool()>& predicate,
                std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Runs until stop().
  void run();
  void stop();

  size_t pendingTimers() const;
  // Invalidates and forgets every timer, releasing what their blocks hold (tests: nothing one
  // test scheduled fires in the next one's time).
  void cancelTimers();

 private:
  MainLoop();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  size_t fireDueTimers(TimePoint upTo, bool advanceClock);
};

// The familiar entry points.
void dispatchMain(std::function<void()> fn);
TimerPtr dispatchAfter(double seconds, std::function<void()> fn);
TimerPtr scheduledTimer(double seconds, bool repeats, std::function<void(Timer&)> fn);
// Runs work on a small pool of worker threads, then `done` on the main loop.
void dispatchGlobal(std::function<void()> work, std::function<void()> done = {});

template <class R>
void dispatchGlobal(std::function<R()> work, std::function<void(R)> done) {
  auto result = std::make_shared<R>();
  dispatchGlobal([result, work = std::move(work)] { *result = work(); },
                 [result, done = std::move(done)] {
                   if (done) done(std::move(*result));
                 });
}

// Once-only initialiser for shared instances.
inline void dispatchOnce(std::once_flag& flag, const std::function<void()>& fn) {
  std::call_once(flag, fn);
}

}  // namespace ql::platform
