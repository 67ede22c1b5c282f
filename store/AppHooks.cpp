#include "store/AppHooks.h"

#include "platform/log/Log.h"

namespace ql {
namespace {

AppHooks defaults() {
  AppHooks h;
  h.bindPushInfo = [] { QL_LOGD("bindPushInfo: not wired"); };
  h.unBindPushInfo = [] { QL_LOGD("unBindPushInfo: not wired"); };
  h.disConnect = [] { QL_LOGD("disConnect: not wired"); };
  h.setKickSelf = [](bool kick) { QL_LOGD("setKickSelf({}): not wired", kick); };
  h.currentViewController = []() -> ui::ViewController::Ptr {
    QL_LOGD("currentViewController: not wired");
    return nullptr;
  };
  h.pushBrowserController = [](const ui::ViewController::Ptr&, const std::string&) {
    QL_LOGD("pushBrowserController: not wired");
  };
  h.cacheIfNotExistUser = [](const std::string&, std::function<void()> callback) {
    QL_LOGD("cacheIfNotExistUser: not wired");
    if (callback) callback();
  };
  h.perform = [](int job) { QL_LOGD("perform({}): not wired", job); };
  h.showLoginAfterPasswordChange = [] { QL_LOGD("showLoginAfterPasswordChange: not wired"); };
  return h;
}

}  // namespace

AppHooks& AppHooks::shared() {
  static AppHooks* hooks = new AppHooks(defaults());
  return *hooks;
}

void AppHooks::reset() { shared() = defaults(); }

}  // namespace ql
