/*
 * updatePatchScript throttles by the stored time and downloads this version's script. A script
 * with a new digest is stored and handed to runPatch. runPatch asks the server to confirm that
 * digest before the script engine evaluates the script. The three settings are the shared state;
 * forget clears them when nothing usable arrives, so the same script counts as new next time.
 */
#include "shell/HotPatchManager.h"

#include "foundation/DateUtils.h"
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Utf16.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/services/ScriptEngine.h"
#include "platform/settings/Settings.h"

namespace ql {
namespace {

std::string version() {
  // The version names both the script path and the confirmation; it falls back to 3.1.2 when none
  // is set.
  return platform::Config::shared().string(platform::Config::kAppVersion, "3.1.2");
}

std::string appServer() { return platform::Config::shared().string(platform::Config::kAppServer); }

void forget() {
  auto& settings = platform::Settings::standard();
  for (const char* key :
       {HotPatchManager::kTimeKey, HotPatchManager::kValueKey, HotPatchManager::kScriptKey}) {
    // Clearing the time as well means the next foreground check is not throttled.
    settings.remove(key);
  }
}

// The server confirms with "success" exactly the text "1": a number, true or "01" do not count.
bool confirmed(bool ok, const std::optional<Json>& reply) {
  if (!ok || !reply || !reply->is_object()) return false;
  auto it = reply->find("success");
  return it != reply->end() && it->is_string() && it->get<std::string>() == std::string("1");
}

std::optional<bool>& evaluation() {
  // Allocated once and never deleted, so the value lasts for the whole process.
  static auto* outcome = new std::optional<bool>();
  return *outcome;
}

}  // namespace

std::optional<bool> HotPatchManager::lastEvaluation() { return evaluation(); }

std::string HotPatchManager::digest(const std::string& script) {
  return SecurityUtils::md5HexDigest(script + platform::Config::shared().string(kSaltKey));
}

void HotPatchManager::updatePatchScript() {
  auto& settings = platform::Settings::standard();
  const auto now = DateUtils::getNowDate();
  if (auto last = settings.date(kTimeKey)) {
    // A time ahead of now (the clock or the zone moved back) does not hold the check back.
    const double since = std::chrono::duration<double>(now - *last).count();
    // With the 1 s throttle, a check 0.5 s after the last returns here, while one 1.5 s after
    // proceeds.
    if (since >= 0 && since <= kThrottleSeconds) return;
  }
  // The time is stored before the request, so a check made while a download is out is throttled
  // too.
  settings.setDate(kTimeKey, now);
  platform::HttpRequestData request;
  request.url = appServer() + "/ios/HotPatch/lb/" + version() + "/patch.js";
  request.timeoutSeconds = static_cast<double>(platform::Config::shared().integer(kTimeoutKey, 10));
  platform::HttpTransport::shared().send(std::move(request), [](platform::HttpResponse response) {
    // A transport failure, a status outside 200 to 299, or a body that is not valid UTF-8 all
    // count as nothing arrived.
    const bool arrived = response.transportOk() && response.status >= 200 &&
                         response.status <= 299 && Utf16::isValidUtf8(response.body);
    if (!arrived || response.body.empty()) {
      QL_LOGD("no patch script ({})", response.status);
      forget();
      return;
    }
    const std::string script = std::move(response.body);
    const std::string d = digest(script);
    auto& store = platform::Settings::standard();
    // A stored digest equal to this one means the script was taken before, confirmed or not, so it
    // is neither confirmed nor run again.
    if (store.string(kValueKey) == d) return;  // taken before
    store.setString(kValueKey, d);
    store.setString(kScriptKey, script);
    runPatch(script);
  });
}

void HotPatchManager::runPatch(const std::string& script) {
  // An empty script never reaches the server.
  if (script.empty()) return;
  const std::string url = TavuApiHttpUrlString::urlWithQuery(
      appServer() + "/api/isValidateScript.htm",
      {{"scriptMd5", digest(script)}, {"appVersion", version()}});
  // The confirmation is only as strong as the transport that carries it (https in production);
  // the sandbox is what keeps a script from reaching anything.
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [script](bool ok, std::optional<Json> reply) {
        if (!confirmed(ok, reply)) {
          QL_LOGI("patch script not confirmed");
          return;
        }
        platform::ScriptEngine::shared().evaluate(
            script, [](const platform::ScriptEngine::Result& result) {
              // Records the outcome for lastEvaluation; a refused confirmation leaves the previous
              // value.
              evaluation() = result.ok;
              QL_LOGI("patch script {}", result.ok ? "applied" : "failed");
            });
      });
}

void HotPatchManager::runLocalScript() {
  // Without a stored script, nothing is sent.
  if (auto script = platform::Settings::standard().string(kScriptKey)) runPatch(*script);
}

}  // namespace ql
