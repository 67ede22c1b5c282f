#pragma once
// The hot-patch check that runs at every return to the foreground: the patch script published
// for this version is downloaded (asynchronously, with a short time-out), and a script not taken
// before is sent to the application server for confirmation; only a confirmed script is evaluated,
// and only in the sandboxed script engine. State lives in three settings: "HotPatch.time" (the
// last attempt), "HotPatch.value" (the digest of the last script taken) and
// "HotPatch.script.value" (that script). Neither the script nor the salt is ever logged. Main
// loop only.
#include <optional>
#include <string>

namespace ql {

class HotPatchManager {
 public:
  static void updatePatchScript();
  static void runPatch(const std::string& script);
  // Runs the stored script through the confirmation again (nothing in the app calls it).
  static void runLocalScript();
  // How the last confirmed script's evaluation ended (none before one ran), for status lines.
  static std::optional<bool> lastEvaluation();
  // Lower-case MD5 of the script followed by the configured salt.
  static std::string digest(const std::string& script);

  static constexpr const char* kTimeKey = "HotPatch.time";
  static constexpr const char* kValueKey = "HotPatch.value";
  static constexpr const char* kScriptKey = "HotPatch.script.value";
  static constexpr const char* kSaltKey = "hotPatchSalt";
  static constexpr const char* kTimeoutKey = "hotPatchDownloadTimeoutSeconds";
  static constexpr double kThrottleSeconds = 1.0;
};

}  // namespace ql
