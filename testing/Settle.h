#pragma once
// Waiting until the app is quiet. A test that checks that nothing (more) happened, or reads what a
// chain of replies left behind, settles first: one reply's handler may start the next request,
// queue a handler, hand work to the background pool or a file to a writing thread, and for a
// moment the HTTP transport is empty while the app is anything but done.
#include <chrono>
#include <string>

namespace ql::test {

// What a settle found: the app quiet, or what was still busy when its limit passed.
struct Settled {
  bool quiet = false;
  std::string busy;  // empty when quiet
  explicit operator bool() const { return quiet; }
};

// Runs the main loop in rounds {until no HTTP request is in flight; every handler that is ready}
// until a whole round ran no handler while no request was in flight and the background pool and
// the file-writing threads were idle. The manual clock does not move: a timer still set is not
// work in progress. Without GoogleTest, for the demo too.
Settled settleApp(std::chrono::milliseconds limit = std::chrono::seconds(10));

// settleApp for a test: when the limit passes, the running test fails with what is still busy.
bool settle(std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace ql::test
