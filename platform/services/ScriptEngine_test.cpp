#include "platform/services/ScriptEngine.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/config/Config.h"
#include "testing/Fixture.h"

namespace ql::platform {
namespace {

class ScriptEngineTest : public test::Fixture {
 protected:
  // Evaluates in the real sandbox and waits for the answer on the loop.
  ScriptEngine::Result run(const std::string& script) {
    std::optional<ScriptEngine::Result> result;
    SandboxScriptEngine engine;
    engine.evaluate(script, [&](const ScriptEngine::Result& r) { result = r; });
    EXPECT_TRUE(runUntil([&] { return result.has_value(); }, std::chrono::seconds(20)));
    return result.value_or(ScriptEngine::Result{false, "no answer"});
  }
};

TEST_F(ScriptEngineTest, EvaluatesInASandboxWithOnlyTheLanguage) {
  struct Case {
    const char* name;
    const char* script;
    bool ok;
    const char* errorPart;
  } cases[] = {
      {"plain", "var a = [1, 2, 3].map(function (x) { return x * 2; }); a.join(',');", true, ""},
      {"syntax error", "var = ;", false, "SyntaxError"},
      {"thrown", "throw new Error('patch refused');", false, "patch refused"},
      // Nothing that reaches files, processes, modules or the network exists.
      {"no host names",
       "['require', 'print', 'alert', 'process', 'XMLHttpRequest', 'fetch', 'module', 'exports',"
       " 'load', 'readFile', 'system', 'os', 'fs'].forEach(function (n) {"
       "  if (typeof this[n] !== 'undefined') throw new Error('found ' + n); }, this);"
       "if (typeof Duktape === 'object' && typeof Duktape.modSearch !== 'undefined')"
       "  throw new Error('found modSearch');",
       true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = run(c.script);
    EXPECT_EQ(result.ok, c.ok) << result.error;
    EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
  }
}

TEST_F(ScriptEngineTest, StopsAtTheMemoryLimit) {
  Config::shared().set("scriptMemoryLimitBytes", 4 * 1024 * 1024);
  const auto result =
      run("var all = []; for (;;) { all.push(new Array(1000).join('x') + all.length); }");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("alloc failed"), std::string::npos) << result.error;
}

TEST_F(ScriptEngineTest, StopsAnEndlessLoopAtTheTimeLimitWhileTheLoopTurns) {
  Config::shared().set("scriptTimeLimitSeconds", 1);
  std::optional<ScriptEngine::Result> result;
  SandboxScriptEngine engine;
  engine.evaluate("for (;;) {}", [&](const ScriptEngine::Result& r) { result = r; });
  // The loop keeps turning: other work runs while the script spins.
  int ticks = 0;
  loop().post([&] { ++ticks; });
  loop().poll();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(result.has_value());
  advance(1.0);  // the wall-clock limit on the loop's clock
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }, std::chrono::seconds(20)));
  EXPECT_FALSE(result->ok);
  EXPECT_EQ(result->error, "time limit exceeded");
}

// A limit under a second is kept as configured: while an endless script spins past a 0.1 s timer
// of the loop, short scripts still finish with their own answer, and the endless one is stopped
// only when the loop's clock passes the half second.
TEST_F(ScriptEngineTest, KeepsAFractionalTimeLimit) {
  Config::shared().set("scriptTimeLimitSeconds", 0.5);
  std::optional<ScriptEngine::Result> endless;
  SandboxScriptEngine engine;
  engine.evaluate("for (;;) {}", [&](const ScriptEngine::Result& r) { endless = r; });
  bool timerFired = false;
  auto timer = loop().schedule(0.1, false, [&](Timer&) { timerFired = true; });
  advance(0.1);
  EXPECT_TRUE(timerFired);

  EXPECT_TRUE(run("1 + 1").ok);
  const auto thrown = run("throw new Error('patch refused');");
  EXPECT_FALSE(thrown.ok);
  EXPECT_NE(thrown.error.find("patch refused"), std::string::npos) << thrown.error;
  EXPECT_FALSE(endless.has_value()) << endless->error;

  advance(0.4);
  ASSERT_TRUE(runUntil([&] { return endless.has_value(); }, std::chrono::seconds(20)));
  EXPECT_FALSE(endless->ok);
  EXPECT_EQ(endless->error, "time limit exceeded");
}

}  // namespace
}  // namespace ql::platform
