#include "platform/services/Analytics.h"

#include "platform/log/Log.h"

namespace ql::platform {

Analytics& Analytics::shared() {
  static Analytics* instance = new Analytics();
  return *instance;
}

void Analytics::beginLogPageView(const std::string& page) {
  QL_LOGD("page view begins: {}", page);
  events_.push_back({true, page});
}

void Analytics::endLogPageView(const std::string& page) {
  QL_LOGD("page view ends: {}", page);
  events_.push_back({false, page});
}

}  // namespace ql::platform
