#pragma once
// The queue of behaviour events waiting for the collector: a property-list file in the caches
// folder ("rovae/rovaexpress.plist", 0600 in a 0700 folder), oldest first, capped, and at most one
// upload in flight. Every event queued starts an upload of the whole queue unless one is already
// in flight; a reply that is a JSON object takes exactly the uploaded events off the queue and,
// when more are waiting, sends them at once. A failed upload waits for the next event. Runs on the
// main loop only.
#include <cstddef>
#include <filesystem>

#include "platform/JsonFwd.h"

namespace ql {

class ROVAEEventQueue {
 public:
  static constexpr const char* kCapKey = "statisticsQueueCap";  // configuration, default 500
  static constexpr const char* kSendStatusKey = "rovaeSendStatus";

  static std::filesystem::path path();
  // Queues the event (which holds "rovaeSendStatus" "1") and uploads the queue unless an upload
  // is in flight.
  static void add(const Json& event);
  // The queued events; empty when the file is absent or unreadable.
  static Json stored();
  static bool uploading();
  static size_t cap();
};

}  // namespace ql
