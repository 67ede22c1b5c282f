#pragma once
// The version checker: compares the installed version with a remote versions list (a property
// list on the resource host) at most once a day, and offers the update link in an alert when a
// newer version is listed; the link opens through the application stand-in. It observes the
// platform's will-enter-foreground notice: while the app still is in the background it makes its
// due check, then runs the app's foreground hook. Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Json.h"
#include "platform/loop/MainLoop.h"

namespace ql::platform {

class VersionChecker {
 public:
  struct Settings {
    bool appStoreLookup = false;
    std::string updateUrl;        // offered in the alert
    std::string versionsListUrl;  // the remote list
    std::string appVersion;       // the installed version
  };

  virtual ~VersionChecker() = default;
  static VersionChecker& shared();
  static void setShared(std::shared_ptr<VersionChecker> checker);

  virtual void configure(const Settings& settings);
  const Settings& settings() const { return settings_; }
  // Starts observing the will-enter-foreground notice (once).
  void observeForeground();
  // What runs after the due check on a return from the background.
  std::function<void()> foregroundHook;
  // The observer's body: nothing unless the app is in the background at that moment.
  void applicationWillEnterForeground();
  // Checks when the last check is a day old or older (or never happened).
  virtual void checkIfDue();
  // Fetches the list now; `done` gets the newer version offered, if any.
  void checkNow(std::function<void(std::optional<std::string> newer)> done = {});

  // The highest version a list names: the keys of a dictionary, or the texts of an array.
  static std::optional<std::string> newestListed(const Json& list);
  // Dotted numbers compared part by part ("3.10" > "3.9"; missing parts count 0).
  static bool isNewer(const std::string& candidate, const std::string& installed);

  static constexpr const char* kLastCheckKey = "VersionChecker.lastCheck";
  static constexpr double kCheckPeriodSeconds = 24 * 60 * 60;
  static constexpr const char* kAlertTitle = "发现新版本";
  static constexpr const char* kAlertMessage = "青萝学 {} 已发布，现在更新吗？";
  static constexpr const char* kLaterButton = "以后再说";
  static constexpr const char* kUpdateButton = "立即更新";

 protected:
  Settings settings_;

 private:
  bool observing_ = false;
};

// Records the configuration and the due checks (also in the call journal); fetches nothing.
class RecordingVersionChecker : public VersionChecker {
 public:
  void configure(const Settings& settings) override;
  void checkIfDue() override;
  int dueChecks = 0;
};

}  // namespace ql::platform
