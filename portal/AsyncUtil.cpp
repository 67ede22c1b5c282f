#include "portal/AsyncUtil.h"

#include <memory>

#include "account/LoginTask.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"

namespace ql {
namespace {

AsyncUtil::Runner& runner() {
  static auto* r = new AsyncUtil::Runner();
  return *r;
}

}  // namespace

AsyncUtil& AsyncUtil::sharedInstance() {
  static auto* instance = new AsyncUtil();
  return *instance;
}

void AsyncUtil::setRunner(Runner r) { runner() = std::move(r); }

void AsyncUtil::perform(int code) { perform(code, std::any()); }

void AsyncUtil::perform(int code, std::any object) {
  platform::dispatchMain([code, object = std::move(object)] { run(code, object); });
}

void AsyncUtil::run(int code, const std::any& object) {
  if (runner()) {
    runner()(code, object);
    return;
  }
  if (code == kRevalidateLogin) {
    std::make_shared<LoginTask>()->doSyncLoginedUserInfo();
    return;
  }
  QL_LOGD("background job {} is not available yet", code);
}

}  // namespace ql
