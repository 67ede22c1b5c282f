#pragma once
// Calls from the lower layers up to the message client, the portal's job runner and the shell's
// navigator. The shell wires them at start-up; tests replace them with recording fakes. Until
// wired, each writes one DEBUG line and does nothing else. Main loop only.
#include <functional>

namespace ql {

struct AppHooks {
  // The message client.
  std::function<void()> bindPushInfo;
  std::function<void()> unBindPushInfo;
  std::function<void()> disConnect;
  std::function<void(bool)> setKickSelf;
  // The portal's background job runner (job 4: the column refresh).
  std::function<void(int job)> perform;
  // The shell's navigator: back to the root, the main frame, then a new login screen told that
  // the password was changed, all without animation.
  std::function<void()> showLoginAfterPasswordChange;

  static AppHooks& shared();
  // Every member back to its DEBUG-line default.
  static void reset();
};

}  // namespace ql
