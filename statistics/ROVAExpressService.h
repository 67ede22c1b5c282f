#pragma once
// The entry of the statistics component: turns a small configuration into a 27-field behaviour
// event with device data, queues it and uploads the queue (ROVAEEventQueue). No instances; its
// only state is the process-wide log switch, on at start. Nothing is returned to the caller: the
// component reports only through its log lines. Call on the main loop.
#include <string>
#include <string_view>

#include "platform/JsonFwd.h"

namespace ql {

class ROVAExpressService {
 public:
  // Writes the start line when the switch is on, then does what statisticsWithParams does. The
  // app key is neither used nor stored.
  static void startWithAppkey(const std::string& appKey, const Json& configure);
  static void statisticsWithConfigure(const Json& configure) { statisticsWithParams(configure); }
  static void statisticsWithParams(const Json& configure);
  static void logFlags(bool flag);
  static bool logFlag();
  static std::string sdkVersion() { return "1.0.5"; }

  // The event as it is queued: a copy of the configuration (an empty one when it is not an
  // object) with the 27 fields set over it, "rovaeSendStatus" "1" included.
  static Json eventWithConfigure(const Json& configure);
  // A bare log line of the component, written only while the switch is on.
  static void log(std::string_view line);
};

}  // namespace ql
