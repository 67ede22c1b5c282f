#pragma once
// The partner tutoring service's launcher: a fresh one-time portal ticket, then the service's
// sign for that ticket, then the tutoring kit started over a host screen with the ticket as its
// token, the configured app id, the sign and the configured city. Nothing is kept between
// launches. Each call ends with exactly one call of its completion, carrying the flag and reply
// of the last request made: callers learn that the launch ended, not whether the kit started.
// Failures show a toast over the host screen's view. Neither the ticket nor the sign reaches a
// log line in the clear. Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/ui/ViewController.h"

namespace ql {

class DudOzUtils {
 public:
  using CallBack = std::function<void(bool success, std::optional<Json> reply)>;
  // Buying tutoring time.
  static void dgDudOz(const ui::ViewController::Ptr& host, CallBack callBack);
  // The photo question search.
  static void clickPzst(const ui::ViewController::Ptr& host, CallBack callBack);
  // Live questions and answers.
  static void clickZxdy(const ui::ViewController::Ptr& host, CallBack callBack);

  // The launches asked for, in order, with their host (the shell's routing is checked by them).
  struct Call {
    std::string operation;  // "dgDudOz", "clickPzst" or "clickZxdy"
    std::weak_ptr<ui::ViewController> host;
  };
  static const std::vector<Call>& calls();
  // Forgets the launches (tests).
  static void reset();

  static constexpr const char* kTicketFailedText = "获取token失败！";
  static constexpr const char* kSignFailedText = "获取签名失败";
  // Configuration: the id the tutoring service gave this client, and the city it serves.
  static constexpr const char* kAppIdKey = "dudOzAppId";
  static constexpr const char* kCityKey = "dudOzCity";
};

}  // namespace ql
