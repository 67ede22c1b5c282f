#pragma once
// The analytics service stand-in: screens begin and end logging a page view under a page name.
// Nothing leaves the device; every call is recorded in order so tests read what was reported.
// Main loop only.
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

  static Analytics& shared();
  void beginLogPageView(const std::string& page);
  void endLogPageView(const std::string& page);
  const std::vector<PageEvent>& pageEvents() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<PageEvent> events_;
};

}  // namespace ql::platform
