#pragma once
// One ordered record of calls across the platform stand-ins, so a test can read what the app asked
// of several services in the order it asked. Off unless a test switches it on; the recording
// stand-ins write to it, nothing reads it in the app. Main loop only.
#include <string>
#include <vector>

namespace ql::platform {

class CallJournal {
 public:
  static void setEnabled(bool enabled);
  static bool enabled();
  // Appends one entry when enabled.
  static void record(const std::string& entry);
  static std::vector<std::string> entries();
  static void clear();
  // Off and empty, as at process start (tests).
  static void reset();
};

}  // namespace ql::platform
