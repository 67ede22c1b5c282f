#include "foundation/ReachabilityUtils.h"

#include "platform/net/Reachability.h"

namespace ql {

using platform::NetworkStatus;
using platform::Reachability;

// The host's route is the device's current route: like the phone's reachability service, no
// name lookup is made to answer (the message client asks this on the main loop).
bool ReachabilityUtils::canReachable(const std::string& /*host*/) {
  NetworkStatus s = Reachability::shared().status();
  return s == NetworkStatus::ReachableViaWiFi || s == NetworkStatus::ReachableViaWWAN;
}

bool ReachabilityUtils::isEnableWIFI() {
  return Reachability::shared().status() != NetworkStatus::NotReachable;
}

bool ReachabilityUtils::isEnable3G() {
  return Reachability::shared().status() != NetworkStatus::NotReachable;
}

}  // namespace ql
