#pragma once
// Reachability questions over the platform's reachability stand-in.
#include <string>

namespace ql {

class ReachabilityUtils {
 public:
  // True when a route (Wi-Fi or cellular) leads to the host.
  static bool canReachable(const std::string& host);
  static bool isEnableWIFI();
  static bool isEnable3G();
};

}  // namespace ql
