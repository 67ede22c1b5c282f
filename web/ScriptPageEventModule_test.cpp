/*
 * Tests the event module on a real screen stack: SetUp configures two script-page origins, one
 * http and one https, and puts a host screen on the stack, and each case builds a page instance
 * under it. The openURL test covers resolution, origin refusal, a page with no script address and
 * an expired page; the event test checks the relayed events and that each non-null callback is
 * answered, even after the page is gone.
 */
#include "web/ScriptPageEventModule.h"

#include <gtest/gtest.h>

#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/ui/NavigationController.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "web/BaseScriptPageController.h"

namespace ql {
namespace {

class ScriptPageEventModuleTest : public test::ScreenFixture {
 protected:
  void SetUp() override {
    test::ScreenFixture::SetUp();
    // The origins carry their schemes, which the https-to-http case relies on.
    platform::Config::shared().set(
        ScriptPageEventModule::kOriginsKey,
        Json::array({"http://pages.qingluoxue.cn", "https://secure.qingluoxue.cn"}));
    host = openOnStack(std::make_shared<BaseViewController>());
  }
  // A page instance hosted by `host` whose script lies at `script` (none: never rendered).
  std::shared_ptr<ui::ScriptPageInstance> page(const std::string& script) {
    auto instance = ui::ScriptPageInstance::make({0, 0, 320, 400});
    instance->viewController = host;
    // Without a script URL the instance never renders, leaving nothing to resolve a relative
    // address against.
    if (!script.empty()) instance->renderWithURL(script);
    return instance;
  }
  static std::shared_ptr<ScriptPageEventModule> moduleOf(
      const std::shared_ptr<ui::ScriptPageInstance>& instance) {
    return std::dynamic_pointer_cast<ScriptPageEventModule>(
        instance->module(ui::ScriptPageEngine::kEventModule));
  }
  // The address of the script page pushed over the host, empty when none was.
  std::string pushed() {
    // openURL pushes on a later main-loop turn, so the loop is polled before the stack is read.
    loop().poll();
    auto top = std::dynamic_pointer_cast<BaseScriptPageController>(nav->topViewController());
    // Empty when the top screen is not a script page, such as the host itself.
    return top && top->url ? *top->url : std::string();
  }
  std::shared_ptr<BaseViewController> host;
};

TEST_F(ScriptPageEventModuleTest, OpenURLResolvesAndOpensOnlyScriptPageOrigins) {
  const std::string folder = "http://pages.qingluoxue.cn/app/bundles/main.js";
  struct Case {
    const char* name;
    std::string script, address, opened;  // opened empty: nothing pushed
    const char* logged;
  };
  // In the https-to-http case the protocol-relative address takes https from the page, giving the
  // https form of a host configured only for http, which matches neither origin and is logged; in
  // the parent-folder case ../ from app/bundles/ leads to app/other/ with the query kept.
  const std::vector<Case> cases = {
      {"protocol-relative on an http page", folder, "//pages.qingluoxue.cn/x.js",
       "http://pages.qingluoxue.cn/x.js", nullptr},
      {"protocol-relative on an https page", "https://secure.qingluoxue.cn/a/main.js",
       "//secure.qingluoxue.cn/y.js", "https://secure.qingluoxue.cn/y.js", nullptr},
      {"a bare file name", folder, "next.js", "http://pages.qingluoxue.cn/app/bundles/next.js",
       nullptr},
      {"a parent folder", folder, "../other/b.js?x=1",
       "http://pages.qingluoxue.cn/app/other/b.js?x=1", nullptr},
      {"absolute on an origin", folder, "https://secure.qingluoxue.cn/c.js",
       "https://secure.qingluoxue.cn/c.js", nullptr},
      {"absolute elsewhere", folder, "http://evil.example.com/c.js", "",
       "host \"evil.example.com\""},
      {"https page to http", "https://secure.qingluoxue.cn/a/main.js", "//pages.qingluoxue.cn/x.js",
       "", "host \"pages.qingluoxue.cn\""},
      {"no script address to resolve against", "", "next.js", "", "no absolute address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture per case, so a log line from one case cannot satisfy the next.
    test::LogCapture log;
    auto instance = page(c.script);
    auto module = moduleOf(instance);
    ASSERT_TRUE(module);
    // A second lookup returns the same module object.
    EXPECT_EQ(moduleOf(instance), module);  // one module per page instance
    module->openURL(c.address);
    EXPECT_EQ(pushed(), c.opened);
    if (c.logged) {
      EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }
    // Pops back to the host without animation so every case starts from the same stack.
    nav->popTo(host, false);
  }

  // Once the page is gone the module opens nothing.
  auto instance = page(folder);
  auto module = moduleOf(instance);
  // Dropping the only strong reference ends the instance, so the module's weak reference no longer
  // locks.
  instance.reset();
  module->openURL("next.js");
  EXPECT_EQ(pushed(), "");
}

TEST_F(ScriptPageEventModuleTest, FireNativeGlobalEventAnswersEveryCallback) {
  auto instance = page("http://pages.qingluoxue.cn/main.js");
  auto module = moduleOf(instance);
  std::vector<Json> answers;
  auto callback = [&](const Json& result) { answers.push_back(result); };

  module->fireNativeGlobalEvent("refreshList", callback);
  // A null callback is skipped, so only the first call adds an answer.
  module->fireNativeGlobalEvent("closed", nullptr);
  EXPECT_EQ(instance->globalEvents(), (std::vector<std::string>{"refreshList", "closed"}));
  // Every relayed event carries the same fixed payload, whatever its name.
  for (const auto& params : instance->globalEventParams()) {
    EXPECT_EQ(Json::parse(params), (Json{{"eventParam", "eventValue"}}));
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (Json{{"ok", 1}}));
  // The ok field must also be a number.
  EXPECT_TRUE(answers[0]["ok"].is_number());

  instance.reset();
  // The callback is still answered after the page is gone.
  module->fireNativeGlobalEvent("late", callback);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], (Json{{"ok", 1}}));
}

}  // namespace
}  // namespace ql
