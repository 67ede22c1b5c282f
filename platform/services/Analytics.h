#pragma once
// The analytics service stand-in: started once at launch with the app key, report policy, channel
// and version; screens begin and end logging a page view under a page name.
// Nothing leaves the device; every call is recorded in order so tests read what was reported.
// Main loop only.
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

class Analytics {
 public:
  struct PageEvent {
    bool begin = true;  // false: the page view ended
    std::string page;
    bool operator==(const PageEvent&) const = default;
  };

  struct Start {
    std::string appKey;
    int reportPolicy = 0;
    std::string channelId;
    std::string appVersion;
    bool backgroundTaskEnabled = false;
  };

  static Analytics& shared();
  void startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId);
  void setAppVersion(const std::string& version);
  void setBackgroundTaskEnabled(bool enabled);
  // The start's settings; none before the start.
  const std::optional<Start>& started() const { return start_; }
  void beginLogPageView(const std::string& page);
  void endLogPageView(const std::string& page);
  const std::vector<PageEvent>& pageEvents() const { return events_; }
  // A named event (a module opened, …), recorded in order.
  void event(const std::string& name);
  const std::vector<std::string>& namedEvents() const { return named_; }
  void clear() { events_.clear(); }
  // Not started and nothing recorded, as at process start (tests).
  static void reset() { shared() = Analytics(); }

 private:
  std::optional<Start> start_;
  std::vector<PageEvent> events_;
  std::vector<std::string> named_;
};

}  // namespace ql::platform
