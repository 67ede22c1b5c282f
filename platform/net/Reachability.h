#pragma once
// Reachability: the current route (none, Wi-Fi or cellular) and its changes. The app's network
// flag and the message client's reconnect tick read it; tests set the state.
#include <functional>
#include <string>

#include "platform/notify/NotificationCenter.h"

namespace ql::platform {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

class Reachability {
 public:
  static constexpr const char* kChangedNotification = "kReachabilityChangedNotification";

  static Reachability& shared();

  NetworkStatus status() const { return status_; }
  bool isReachable() const { return status_ != NetworkStatus::NotReachable; }
  // Sets the route; a change is announced to the handlers and as a notification whose user info
  // holds {"status": n}.
  void setStatus(NetworkStatus status);
  [[nodiscard]] ObserverToken onChange(std::function<void(NetworkStatus)> handler);

  // Whether a host name resolves (the phone's host reachability test). Blocking; keep off the
  // main loop for real names.
  static bool hostResolves(const std::string& host);

 private:
  NetworkStatus status_ = NetworkStatus::ReachableViaWiFi;
};

}  // namespace ql::platform
