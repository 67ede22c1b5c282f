/*
 * Keeps one process-wide hook set, which starts from defaults that log a DEBUG line and, for the
 * cache fill, call back at once.
 */
#include "msgclient/MsgClientHooks.h"

#include "platform/log/Log.h"

namespace ql {
namespace {

MsgClientHooks defaults() {
  MsgClientHooks h;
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
  return h;
}

}  // namespace

MsgClientHooks& MsgClientHooks::shared() {
  // Allocated once and never destroyed, so the object outlives static destruction; reset assigns
  // into this same object, so references from shared() stay valid.
  static MsgClientHooks* hooks = new MsgClientHooks(defaults());
  return *hooks;
}

void MsgClientHooks::reset() { shared() = defaults(); }

}  // namespace ql
