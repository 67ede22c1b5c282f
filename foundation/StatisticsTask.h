#pragma once
// Reports module page views and banner views ("/api/uploadModuleMining.htm"). The user record and
// the module are read on the main loop; the request is built, signed and handed to the HTTP
// client on the background pool. Nothing reaches the callbacks.
#include <memory>
#include <string>

#include "foundation/BaseTask.h"

namespace ql {

class StatisticsTask : public BaseTask {
 public:
  // A new task each call.
  static std::shared_ptr<StatisticsTask> defaultStatTask();
  // Nothing is sent with no record, a blank module id or an open user.
  void pageviewStat(const std::string& moduleId);
  void bannerviewStat(const std::string& title);

 private:
  void send(const std::string& key, const std::string& value);
};

}  // namespace ql
