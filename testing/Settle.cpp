/*
 * Decides when the app is quiet. settleApp alternates two steps: it runs the main loop until the
 * HTTP transport, the background pool and the file writers are all idle, then polls once for ready
 * handlers. It stops when a poll runs nothing. Busy snapshots the three counters, and describe
 * turns a snapshot into the text a failed settle reports.
 */
#include "testing/Settle.h"

#include <fmt/format.h>

#include "platform/http/HttpTransport.h"
#include "platform/loop/MainLoop.h"
#include "platform/loop/OffLoopWork.h"

namespace ql::test {
namespace {

struct Busy {
  size_t requests = 0;
  platform::OffLoopWork offLoop;
  bool idle() const { return requests == 0 && offLoop.poolJobs == 0 && offLoop.fileWrites == 0; }
};

// Reads the transport's in-flight count and the off-loop counters at one moment; each round and
// the final report read them afresh.
Busy busyNow() { return {platform::HttpTransport::shared().inFlight(), platform::offLoopWork()}; }

// Joins the nonzero counts, e.g. "1 HTTP request(s) in flight, 2 job(s) on the background pool".
// When every count is zero, the app was still running handlers, and the last poll's handler count
// is named instead.
std::string describe(const Busy& busy, size_t handlersInLastRound) {
  std::string text;
  auto add = [&text](size_t count, const char* what) {
    if (count == 0) return;
    if (!text.empty()) text += ", ";
    text += fmt::format("{} {}", count, what);
  };
  add(busy.requests, "HTTP request(s) in flight");
  add(busy.offLoop.poolJobs, "job(s) on the background pool");
  add(busy.offLoop.fileWrites, "piece(s) a file-writing thread has not written");
  if (text.empty()) {
    text = fmt::format("the main loop still running handlers ({} in the last round)",
                       handlersInLastRound);
  }
  return text;
}

}  // namespace

Settled settleApp(std::chrono::milliseconds limit) {
  auto& loop = platform::MainLoop::main();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  size_t ran = 0;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // runUntil returning false means the deadline passed while something was still busy. A
    // deadline already past gives it zero time rather than a negative one.
    if (!loop.runUntil([] { return busyNow().idle(); },
                       std::max(left, std::chrono::milliseconds(0))))
      break;
    // Nothing was out when the round began, so whatever it brought back is already posted: a
    // poll that runs nothing means nothing is left to start anything.
    ran = loop.poll();
    if (ran == 0) return {true, {}};
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  return {false, describe(busyNow(), ran)};
}

}  // namespace ql::test
