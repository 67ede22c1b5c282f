#pragma once
// The partner tutoring service's launcher: buying tutoring time ("DG") and the photo-question
// search ("TY") over a host screen. Until the partner kit lands each call is only recorded with
// its host; nothing is requested and the completion is not called. Main loop only.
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
  static void dgDudOz(const ui::ViewController::Ptr& host, CallBack callBack);
  static void clickPzst(const ui::ViewController::Ptr& host, CallBack callBack);

  struct Call {
    std::string operation;  // "dgDudOz" or "clickPzst"
    std::weak_ptr<ui::ViewController> host;
  };
  static const std::vector<Call>& calls();
};

}  // namespace ql
