/*
 * Checks Config's layer order, bundle defaults and environment naming against the shared instance,
 * plus Logger line formatting and level filtering. Each test reloads the configuration itself.
 * TearDown unsets the environment variables the tests set, so later loads start clean.
 */
#include "platform/config/Config.h"

#include <stdlib.h>

#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "testing/Fixture.h"

namespace ql::platform {
namespace {

class ConfigTest : public test::Fixture {
 protected:
  void TearDown() override {
    ::unsetenv("QL_CONFIG");
    ::unsetenv("QL_MSG_SERVER_PORT");
    ::unsetenv("QL_APP_SERVER");
    Fixture::TearDown();
  }
  // Returns the path so it can be passed to load() or put in $QL_CONFIG.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    auto p = sandboxRoot() / name;
    writeFileAtomically(p, text);
    return p;
  }
};

TEST_F(ConfigTest, BundleDefaultsAreThere) {
  auto& c = Config::shared();
  // These values come from the bundle's config.json. The integer default 10000 also fixes the type
  // that environment text for this key is parsed into.
  EXPECT_EQ(c.integer(Config::kMsgServerPort), 10000);
  EXPECT_EQ(c.string(Config::kAppVersion), "3.1.2");
  EXPECT_FALSE(c.string(Config::kAppServer).empty());
}

TEST_F(ConfigTest, LayersApplyInOrder) {
  auto envFile = write("env.json", R"({"appServer":"http://env-file","portal":"http://p/qmr"})");
  auto cliFile = write("cli.json", R"({"appServer":"http://cli-file"})");
  auto& c = Config::shared();

  ::setenv("QL_CONFIG", envFile.c_str(), 1);
  ASSERT_TRUE(c.load());
  EXPECT_EQ(c.string("appServer"), "http://env-file");

  // A command-line file replaces $QL_CONFIG rather than layering on top of it, so "portal" falls
  // back to the bundle default.
  ASSERT_TRUE(c.load(cliFile));  // the command line's file wins over $QL_CONFIG
  EXPECT_EQ(c.string("appServer"), "http://cli-file");
  EXPECT_EQ(c.string("portal"), "http://www.qingluoxue.cn/qmr");

  ::setenv("QL_APP_SERVER", "http://single-env", 1);
  ::setenv("QL_MSG_SERVER_PORT", "4321", 1);
  // The environment variables apply over the file. "4321" becomes the integer 4321 because the
  // default is an integer.
  ASSERT_TRUE(c.load(cliFile));
  EXPECT_EQ(c.string("appServer"), "http://single-env");
  EXPECT_EQ(c.value("msgServerPort"), Json(4321));  // keeps the default's type

  c.set("appServer", "http://127.0.0.1:5555");
  // A set() value survives the reload and beats the environment variable.
  ASSERT_TRUE(c.load(cliFile));
  EXPECT_EQ(c.string("appServer"), "http://127.0.0.1:5555");
}

TEST_F(ConfigTest, BadFileIsReportedAndDefaultsStay) {
  auto bad = write("bad.json", "[not an object");
  auto& c = Config::shared();
  // Both the malformed file and the missing file return false, and the bundle value 10000 stays.
  EXPECT_FALSE(c.load(bad));
  EXPECT_FALSE(c.load(sandboxRoot() / "missing.json"));
  EXPECT_EQ(c.integer("msgServerPort"), 10000);
}

TEST(ConfigNames, EnvironmentNames) {
  EXPECT_EQ(Config::environmentName("appServer"), "QL_APP_SERVER");
  EXPECT_EQ(Config::environmentName("msgServerPort"), "QL_MSG_SERVER_PORT");
  EXPECT_EQ(Config::environmentName("portal"), "QL_PORTAL");
}

TEST(LoggerFormat, LineIsFunctionLineThenLevel) {
  // The expected form is the function name, the line in brackets, a carriage return, then the
  // level tag and the text.
  EXPECT_EQ(Logger::formatLine("viewDidLoad", 42, LogLevel::Debug, "设备唯一标示：x"),
            "viewDidLoad[42]\r[DEBUG] 设备唯一标示：x");
  EXPECT_EQ(Logger::formatLine("f", 1, LogLevel::Info, "t"), "f[1]\r[INFO] t");
  EXPECT_EQ(Logger::formatLine("f", 1, LogLevel::Error, "t"), "f[1]\r[ERROR] t");
}

TEST(LoggerFormat, MacroCapturesFunctionAndLevelFilter) {
  test::TempDir dir;
  auto path = dir.path() / "log.txt";
  ASSERT_TRUE(Logger::redirectToFile(path.string()));
  // At Info the debug line is dropped, so the file holds only the one info line.
  Logger::setLevel(LogLevel::Info);
  QL_LOGD("hidden");
  QL_LOGI("shown {}", 1);
  // The line of the QL_LOGI call just above. TestBody is the function name the macro records
  // inside a gtest body.
  const int line = __LINE__ - 1;
  // Redirect and level are set back before the file is checked, so a failed expectation does not
  // leave them changed.
  Logger::redirectToFile("");
  Logger::setLevel(LogLevel::Debug);
  EXPECT_EQ(readFile(path), "TestBody[" + std::to_string(line) + "]\r[INFO] shown 1\n");
}

}  // namespace
}  // namespace ql::platform
