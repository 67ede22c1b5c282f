#pragma once
// How a test records a completion: {calls, ok, reply}, the last call's values. The test waits for
// the first call, polls once more and expects exactly one (`calledOnce`), then checks what the
// peer received.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "platform/Json.h"
#include "platform/loop/MainLoop.h"

namespace ql::test {

template <class Reply>
struct Recorded {
  int calls = 0;
  bool ok = false;
  Reply reply{};

  // A completion that records into this record, which must outlive it.
  auto into() {
    return [this](bool success, Reply given) {
      ++calls;
      ok = success;
      reply = std::move(given);
    };
  }
};

// A server reply's completion.
using Outcome = Recorded<std::optional<Json>>;

// Runs the loop until the first call (real I/O, up to `limit`), polls once more so that a second
// call would show, and succeeds when there was exactly one.
template <class Reply>
::testing::AssertionResult calledOnce(const Recorded<Reply>& r,
                                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto& loop = platform::MainLoop::main();
  if (!loop.runUntil([&] { return r.calls > 0; }, limit)) {
    return ::testing::AssertionFailure() << "never called";
  }
  loop.poll();
  if (r.calls != 1) return ::testing::AssertionFailure() << "called " << r.calls << " times";
  return ::testing::AssertionSuccess();
}

}  // namespace ql::test
