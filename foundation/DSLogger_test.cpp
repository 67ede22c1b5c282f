// The log file in D/log and the uncaught-exception record.
#include "foundation/DSLogger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

// Reads the whole file as raw bytes, so the \r\n pairs are kept.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DSLoggerTest : public test::Fixture {};

// Runs in a child so the test program's own standard error is left alone.
TEST_F(DSLoggerTest, RedirectionWritesTimeStampedFile) {
  auto docs = platform::Sandbox::current().documents();
  auto expected = docs / "log" / "tavu_2026_09_01_08_00_00.log";  // the manual clock's start
  // EXPECT_EXIT runs the block in a child process, so only the child's standard error is
  // redirected; exit codes 2 to 4 say which redirect returned the wrong path.
  EXPECT_EXIT(
      {
        auto first = DSLogger::RedirectNSLogToDocumentFolder();
        if (!first || *first != expected) std::_Exit(2);
        QL_LOGI("first line");
        auto second = DSLogger::RedirectNSLogToDocumentFolder();  // same second: same file
        if (!second || *second != expected) std::_Exit(3);
        QL_LOGI("second line");
        loop().advance(1);
        auto third = DSLogger::RedirectNSLogToDocumentFolder();
        if (!third || *third == expected) std::_Exit(4);
        QL_LOGI("third line");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The parent reads the files after the child exits: the first two lines share one file, and the
  // third went to the file stamped one second later.
  std::string text = readAll(expected);
  EXPECT_NE(text.find("first line"), std::string::npos);
  EXPECT_NE(text.find("second line"), std::string::npos);
  EXPECT_EQ(text.find("third line"), std::string::npos);
  EXPECT_NE(readAll(docs / "log" / "tavu_2026_09_01_08_00_01.log").find("third line"),
            std::string::npos);
}

TEST_F(DSLoggerTest, RedirectionFailureKeepsTheConsole) {
  auto docs = platform::Sandbox::current().documents();
  std::filesystem::remove_all(docs);
  // A plain file at the documents path makes creating D/log and opening the log fail, so standard
  // error is left as it was.
  std::ofstream(docs) << "a file where the documents folder should be";
  EXPECT_EQ(DSLogger::RedirectNSLogToDocumentFolder(), std::nullopt);
}

TEST_F(DSLoggerTest, UncaughtExceptionRecord) {
  // The throw escapes the thread's function, which calls std::terminate and so the installed
  // handler; the pattern requires at least one symbol line.
  EXPECT_DEATH(
      {
        DSLogger::StartLogCrashInfo();
        std::thread([] { throw std::runtime_error("disk on fire"); }).join();
      },
      "HandleRootException\\[[0-9]+\\]\r\nError: \\[Uncaught Exception\\]\r\n"
      "Name: std::runtime_error\r\nReason: disk on fire\r\n\\[Symbols Start\\]\r\n"
      "(.+\r\n)+\\[Symbols End\\]");
}

}  // namespace
}  // namespace ql
