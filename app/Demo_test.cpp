// `qingluo demo` run end to end as a separate process, in a sandbox and home of the test's own:
// every step against its in-process peer, its exit status, and that it leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/sandbox/Sandbox.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

struct DemoRun {
  int exitCode = -1;
  std::string out, err;
  bool has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
};

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home());
    fs::create_directories(sandbox());
  }
  fs::path home() const { return temp_.path() / "home"; }
  fs::path sandbox() const { return temp_.path() / "sandbox"; }

  // Runs the demo with HOME and the sandbox inside the test's folder (given as QL_SANDBOX_DIR, or
  // as the system's temp folder when `viaTmpDir`); `extraEnv` is added.
  DemoRun run(std::vector<std::string> extraEnv = {}, bool viaTmpDir = false) {
    const fs::path outFile = temp_.path() / "out.txt", errFile = temp_.path() / "err.txt";
    std::vector<std::string> env{"HOME=" + home().string(), "PATH=/usr/bin:/bin"};
    env.push_back((viaTmpDir ? "TMPDIR=" : "QL_SANDBOX_DIR=") + sandbox().string());
    for (auto& e : extraEnv) env.push_back(std::move(e));
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!std::freopen(outFile.c_str(), "w", stdout) ||
          !std::freopen(errFile.c_str(), "w", stderr))
        ::_exit(126);
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      char* argv[] = {const_cast<char*>(QL_QINGLUO_EXE), const_cast<char*>("demo"), nullptr};
      ::execve(QL_QINGLUO_EXE, argv, envp.data());
      ::_exit(127);
    }
    DemoRun r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      r.exitCode = WEXITSTATUS(status);
    r.out = platform::readFile(outFile).value_or("");
    r.err = platform::readFile(errFile).value_or("");
    return r;
  }

  test::TempDir temp_;
};

TEST_F(DemoTest, EveryStepWorksAndNothingIsLeftBehind) {
  const DemoRun r = run();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const char* lines[] = {
      "statistics collector received 1 event(s)",
      "== main frame (王芳) ==",
      "login report: logId L1",
      "== 我 (personal page) ==",
      "login notice: return=0 message=login success",
      "pushed to 三年级(1)班: stored \"明天上午九点开家长会\" from "
      "a1000000000000000000000000000003",
      "server got the acknowledgement: yes",
      "group refreshed: 三年级(1)班",
      "sent \"收到，准时参加\": sentStatus 2",
      "acknowledgement notice: success=1 matches=yes",
      "record sentStatus now 1",
      "server received \"收到，准时参加\" for g3010100000000000000000000000001",
      "== welcome screen with the intro ==",
      "(swipes to page 4 of 4 and taps the button)",
      "== main frame (visitor, after the intro) ==",
      "== login screen (from 登录) ==",
      "patch script downloaded: 1, confirmed by the server: 1, evaluated in the sandbox: success",
      "alert: 您的账号已在其他设备上登录，您已被迫下线！ [确定]",
      "stack: [WelcomeViewController, MainControllerV2, LoginViewController]",
      "demo finished: every step worked",
  };
  for (const char* line : lines) EXPECT_TRUE(r.has(line)) << line << "\n--- output:\n" << r.out;
  EXPECT_EQ(r.out.find("failed"), std::string::npos) << r.out;
  // The run folder is removed, and the user's home is never touched.
  EXPECT_TRUE(fs::is_empty(sandbox()));
  EXPECT_TRUE(fs::is_empty(home()));
}

TEST_F(DemoTest, WithoutASandboxFolderTheDemoRunsInTheTempFolder) {
  const DemoRun r = run({}, true);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(fs::is_empty(sandbox()));
  EXPECT_TRUE(fs::is_empty(home()));
}

TEST_F(DemoTest, AStepThatFailsEndsTheDemoWithAnErrorStatus) {
  // Requests expire at once: the acknowledgements find no request to match and nothing is marked.
  const DemoRun r = run({"QL_MSG_REQUEST_EXPIRY_SECONDS=0"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("message step failed: "), std::string::npos) << r.out;
  EXPECT_FALSE(r.has("demo finished: every step worked"));
  EXPECT_NE(r.err.find("qingluo demo: a step failed"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(sandbox()));
  EXPECT_TRUE(fs::is_empty(home()));
}

}  // namespace
}  // namespace ql
