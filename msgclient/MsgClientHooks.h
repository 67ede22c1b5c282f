#pragma once
// Calls from the message client up to the shell, the browser and the user cache, wired at start-up
// (tests install recording fakes). Until wired, each logs one DEBUG line; the user-cache fill then
// calls back at once, since its callback must come exactly once.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace ql {

struct MsgClientHooks {
  // The screen shown now; the greeting page is pushed on its first child.
  std::function<ui::ViewController::Ptr()> currentViewController;
  // Pushes the in-app browser with the address onto the host screen's navigation.
  std::function<void(const ui::ViewController::Ptr& host, const std::string& url)>
      pushBrowserController;
  // Fills the user cache for the ids joined with ","; the callback comes exactly once, possibly
  // later, even on failure.
  std::function<void(const std::string& ids, std::function<void()> callback)> cacheIfNotExistUser;

  static MsgClientHooks& shared();
  static void reset();
};

}  // namespace ql
