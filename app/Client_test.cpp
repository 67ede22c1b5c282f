// `qingluo client`: a bad configuration file, and a run against the bundled peer until a signal.
#include <gtest/gtest.h>

#include "testing/CommandProcess.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

TEST(ClientCommand, ABadConfigurationIsOneClearLineAndStatus2) {
  test::TempDir dir;
  const std::string broken = (dir.path() / "broken.json").string();
  FILE* f = std::fopen(broken.c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs("{ not json", f);
  std::fclose(f);
  // The unparsable file and a path that never existed both fail the configuration load. Each run
  // must therefore end by itself with status 2 before any peer or loop starts.
  for (const std::string& file : {broken, (dir.path() / "absent.json").string()}) {
    test::CommandProcess proc(QL_QINGLUO_EXE, {"client", "--config", file},
                              {"QL_SANDBOX_DIR=" + (dir.path() / "sandbox").string()});
    auto status = proc.stop(0);  // signal 0: only waits for the exit
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 2);
  }
}

TEST(ClientCommand, RunsAgainstThePeerUntilASignal) {
  test::TempDir dir;
  // Both signals reach the same handler. It runs the background and terminate events and stops the
  // loop, so each run should exit normally with 0.
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    test::CommandProcess proc(QL_QINGLUO_EXE, {"client", "--peer"},
                              {"QL_SANDBOX_DIR=" + (dir.path() / "sandbox").string()});
    // The signal is sent only after the first screen has printed. That screen is printed from the
    // timer inside loop.run, so the handler is already waiting.
    ASSERT_TRUE(proc.lineStarting("peer: "));
    ASSERT_TRUE(proc.lineStarting("== WelcomeViewController =="));
    auto status = proc.stop(signal);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // "client stopped" is printed only after loop.run returns, which shows the loop ended through
    // the handler.
    EXPECT_NE(proc.rest().find("client stopped"), std::string::npos) << proc.rest();
  }
}

}  // namespace
}  // namespace ql
