// The hot-patch check on the manual clock against the peer's script and confirmation routes.
#include "shell/HotPatchManager.h"

#include <gtest/gtest.h>

#include "foundation/DateUtils.h"
#include "platform/http/HttpTransport.h"
#include "platform/settings/Settings.h"
#include "shell/ShellFixture.h"
#include "testpeer/ShellRoutes.h"

namespace ql {
namespace {

constexpr const char* kScriptPath = "/ios/HotPatch/lb/3.1.2/patch.js";
constexpr const char* kConfirmPath = "/api/isValidateScript.htm";

class HotPatchTest : public test::ShellFixture {
 protected:
  // One foreground check, waited for to its end (download, confirmation, evaluation).
  void check() {
    HotPatchManager::updatePatchScript();
    settle();
  }
  void serve(const std::string& script) {
    http().reply("GET", kScriptPath, peer::Reply::text(script, "text/plain;charset=UTF-8"));
  }
  size_t gets() { return http().requestCount(kScriptPath); }
  size_t confirmations() { return http().requestCount(kConfirmPath); }
  static platform::Settings& settings() { return platform::Settings::standard(); }
};

TEST_F(HotPatchTest, ThrottleByTheStoredTime) {
  check();
  EXPECT_EQ(gets(), 1u);
  advance(0.5);
  check();
  EXPECT_EQ(gets(), 1u);
  advance(1.0);  // 1.5 s after the first
  check();
  EXPECT_EQ(gets(), 2u);
  // A stored time ahead of now (the clock moved back) does not hold the check back.
  settings().setDate(HotPatchManager::kTimeKey, DateUtils::getNowDate() + std::chrono::hours(3));
  check();
  EXPECT_EQ(gets(), 3u);
}

TEST_F(HotPatchTest, NewScriptsAreConfirmedOnceAndStored) {
  check();
  ASSERT_EQ(confirmations(), 1u);
  const std::string digest = HotPatchManager::digest(peer::kDemoPatchScript);
  EXPECT_EQ(digest.size(), 32u);
  EXPECT_EQ(settings().string(HotPatchManager::kValueKey), digest);
  EXPECT_EQ(settings().string(HotPatchManager::kScriptKey), peer::kDemoPatchScript);
  const auto confirm = http().lastRequest(kConfirmPath);
  EXPECT_EQ(confirm->method, "POST");
  EXPECT_EQ(confirm->rawQuery, "scriptMd5=" + digest + "&appVersion=3.1.2");
  EXPECT_EQ(scripts->scripts, std::vector<std::string>{peer::kDemoPatchScript});

  // The same script again: no confirmation.
  advance(2);
  check();
  EXPECT_EQ(gets(), 2u);
  EXPECT_EQ(confirmations(), 1u);
  // A changed one: its digest stored, one confirmation with it.
  serve("var changed = 1;");
  advance(2);
  check();
  EXPECT_EQ(confirmations(), 2u);
  EXPECT_EQ(settings().string(HotPatchManager::kValueKey),
            HotPatchManager::digest("var changed = 1;"));
  EXPECT_NE(
      http().lastRequest(kConfirmPath)->rawQuery.find(HotPatchManager::digest("var changed = 1;")),
      std::string::npos);
}

TEST_F(HotPatchTest, NothingArrivingClearsTheStateSoTheOldScriptIsConfirmedAgain) {
  struct Case {
    const char* name;
    peer::Reply reply;
  } cases[] = {
      {"empty", peer::Reply::text("", "text/plain")},
      {"404", peer::Reply::text("no", "text/plain", 404)},
      {"not UTF-8", peer::Reply::bytes(std::string("var a = '\xff\xfe';"), "text/plain")},
  };
  size_t expected = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve(peer::kDemoPatchScript);
    advance(2);
    check();
    EXPECT_EQ(confirmations(), ++expected);  // confirmed again: the state was cleared
    http().reply("GET", kScriptPath, c.reply);
    advance(2);
    check();
    for (const char* key :
         {HotPatchManager::kTimeKey, HotPatchManager::kValueKey, HotPatchManager::kScriptKey}) {
      EXPECT_FALSE(settings().contains(key)) << key;
    }
  }
}

TEST_F(HotPatchTest, EvaluatedOnlyWhenTheServerSaysTheText1) {
  struct Case {
    const char* name;
    Json reply;
    bool evaluated;
  } cases[] = {
      {"text 1", {{"success", "1"}}, true},
      {"text 0", {{"success", "0"}}, false},
      {"number 1", {{"success", 1}}, false},
      {"absent", {{"message", "x"}}, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scripts->scripts.clear();
    http().reply("POST", kConfirmPath, peer::Reply::json(c.reply));
    serve("var v = " + std::to_string(++n) + ";");
    advance(2);
    check();
    EXPECT_EQ(scripts->scripts.size(), c.evaluated ? 1u : 0u);
    // Not confirmed: the script and its digest stay, so it is not sent again.
    EXPECT_TRUE(settings().contains(HotPatchManager::kScriptKey));
  }
  const size_t before = confirmations();
  advance(2);
  check();
  EXPECT_EQ(confirmations(), before);
  // The stored script can be run through the confirmation again.
  http().reply("POST", kConfirmPath, peer::Reply::success());
  HotPatchManager::runLocalScript();
  settle();
  EXPECT_EQ(confirmations(), before + 1);
  EXPECT_EQ(scripts->scripts.back(), "var v = 4;");
}

TEST_F(HotPatchTest, TheLoopTurnsWhileTheScriptIsHeld) {
  peer::Fault held;
  held.delay = std::chrono::milliseconds(400);
  http().setFault("GET", kScriptPath, held, 1);
  HotPatchManager::updatePatchScript();
  // The call returned at once; other work runs while the download is still out.
  int ran = 0;
  loop().post([&] { ++ran; });
  loop().poll();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(platform::HttpTransport::shared().inFlight(), 1u);
  EXPECT_EQ(confirmations(), 0u);
  settle();
  EXPECT_EQ(confirmations(), 1u);
}

}  // namespace
}  // namespace ql
