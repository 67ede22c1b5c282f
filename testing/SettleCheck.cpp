/*
 * Turns a settle that times out into a non-fatal test failure naming what stayed busy.
 */
#include <gtest/gtest.h>

#include "testing/Settle.h"

namespace ql::test {

bool settle(std::chrono::milliseconds limit) {
  const Settled settled = settleApp(limit);
  if (!settled) {
    ADD_FAILURE() << "the app did not settle in " << limit.count() << " ms: " << settled.busy;
  }
  return settled.quiet;
}

}  // namespace ql::test
