/*
 * Holds the current route in one process-wide object and turns each change into a notification on
 * the default centre, which onChange() handlers decode back into a status.
 */
#include "platform/net/Reachability.h"

#include <netdb.h>
#include <sys/socket.h>

namespace ql::platform {

Reachability& Reachability::shared() {
  // Allocated and never freed, so it stays usable during static destruction.
  static Reachability* r = new Reachability();
  return *r;
}

void Reachability::setStatus(NetworkStatus status) {
  if (status == status_) return;
  status_ = status;
  NotificationCenter::defaultCenter().post(kChangedNotification, {},
                                           Json{{"status", static_cast<int>(status)}});
}

ObserverToken Reachability::onChange(std::function<void(NetworkStatus)> handler) {
  return NotificationCenter::defaultCenter().addObserver(
      kChangedNotification, [handler = std::move(handler)](const Notification& n) {
        // A notification without "status" reads as 0, NotReachable.
        handler(static_cast<NetworkStatus>(n.userInfo.value("status", 0)));
      });
}

bool Reachability::hostResolves(const std::string& host) {
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
  if (res) ::freeaddrinfo(res);
  return rc == 0;
}

}  // namespace ql::platform
