#include "web/DudOzUtils.h"

#include "platform/log/Log.h"

namespace ql {
namespace {

std::vector<DudOzUtils::Call>& recorded() {
  static auto* calls = new std::vector<DudOzUtils::Call>();
  return *calls;
}

}  // namespace

void DudOzUtils::dgDudOz(const ui::ViewController::Ptr& host, CallBack) {
  QL_LOGD("partner tutoring: not available yet");
  recorded().push_back({"dgDudOz", host});
}

void DudOzUtils::clickPzst(const ui::ViewController::Ptr& host, CallBack) {
  QL_LOGD("partner question search: not available yet");
  recorded().push_back({"clickPzst", host});
}

const std::vector<DudOzUtils::Call>& DudOzUtils::calls() { return recorded(); }

}  // namespace ql
