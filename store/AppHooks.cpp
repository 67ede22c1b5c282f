/*
 * Holds the process-wide set of upward callbacks; each default writes one DEBUG line and does
 * nothing else. shared builds the set on its first call, and reset assigns fresh defaults into
 * that same object, so any reference taken from shared stays valid.
 */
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
  h.perform = [](int job) { QL_LOGD("perform({}): not wired", job); };
  h.showLoginAfterPasswordChange = [] { QL_LOGD("showLoginAfterPasswordChange: not wired"); };
  return h;
}

}  // namespace

AppHooks& AppHooks::shared() {
  // The object is allocated once and never deleted, so no destructor runs for it at exit.
  static AppHooks* hooks = new AppHooks(defaults());
  return *hooks;
}

// Assigning into the existing object, rather than replacing it, keeps earlier references pointing
// at the reset hooks.
void AppHooks::reset() { shared() = defaults(); }

}  // namespace ql
