// The demo's start as the phone starts: the platform hands the process to AppDelegate, the
// welcome screen shows the intro on this first start, the demo swipes to its last page and taps
// the button, and the main frame shows for a visitor, whose "登录" opens the login screen. Later
// (after the login and the chat steps) a trip to the background and back runs the hot-patch check
// against the peer's script, and the peer kicks the account off. Every wait is on a real
// condition with a limit.
#include <chrono>
#include <ostream>

#include "app/Commands.h"
#include "foundation/SecurityUtils.h"
#include "msgclient/MsgClientMng.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/Application.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Describe.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/HotPatchManager.h"
#include "shell/MainControllerV2.h"
#include "shell/WelcomeViewController.h"
#include "store/LoginedUser.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kLimit = std::chrono::seconds(5);

void print(std::ostream& out, const std::string& title) {
  out << "\n== " << title << " ==\n" << ui::describe(AppDelegate::window());
}

int failed(std::ostream& out, const std::string& what) {
  out << "launch step failed: " << what << "\n";
  return 1;
}

std::string stackText() {
  std::string text;
  for (const auto& vc : AppDelegate::getNavController()->viewControllers()) {
    text += (text.empty() ? "" : ", ") + vc->screenName();
  }
  return "[" + text + "]";
}

}  // namespace

int demoLaunch(peer::Peer&, std::ostream& out) {
  auto& loop = platform::MainLoop::main();
  auto delegate = AppDelegate::shared();
  if (!platform::Application::shared().launch()) return failed(out, "the launch refused");
  auto welcome = delegate->welcomeViewController();
  auto intro = welcome ? welcome->introView() : nullptr;
  if (!intro) return failed(out, "no intro on the first start");
  print(out, "welcome screen with the intro");
  intro->scrollView->setContentOffset({3 * intro->width(), 0});
  out << "\n(swipes to page " << intro->pageControl->currentPage + 1 << " of "
      << intro->pageControl->numberOfPages << " and taps the button)\n";
  ui::driver::tap(intro->loginButton);
  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  if (!loop.runUntil([&] { return main->appearanceState() == ui::AppearanceState::Appeared; },
                     kLimit)) {
    return failed(out, "the main frame did not show");
  }
  print(out, "main frame (visitor, after the intro)");
  auto item = main->navigationItem().rightBarButtonItem();
  if (!item || !ui::driver::tapBarItem(item)) return failed(out, "no 登录 button");
  if (!loop.runUntil(
          [&] { return nav->topViewController() != main && nav->topViewController()->isVisible(); },
          kLimit)) {
    return failed(out, "no login screen");
  }
  print(out, "login screen (from 登录)");
  nav->pop(false);
  out << "\nstack: " << stackText() << "\n";
  return 0;
}

int demoBackgroundAndKick(peer::Peer& service, std::ostream& out) {
  auto& loop = platform::MainLoop::main();
  auto& app = platform::Application::shared();
  out << "\n== to the background and back: hot patch ==\n";
  app.enterBackground();
  app.enterForeground();
  app.becomeActive();
  if (!loop.runUntil([] { return HotPatchManager::lastEvaluation().has_value(); },
                     std::chrono::seconds(10))) {
    return failed(out, "the patch script was not evaluated");
  }
  out << "patch script downloaded: "
      << service.http().requestCount("/ios/HotPatch/lb/3.1.2/patch.js")
      << ", confirmed by the server: " << service.http().requestCount("/api/isValidateScript.htm")
      << ", evaluated in the sandbox: "
      << (*HotPatchManager::lastEvaluation() ? "success" : "failure") << "\n";

  out << "\n== the peer kicks the account off ==\n";
  // Back on the long connection (the chat step closed it), then the login elsewhere.
  auto& mng = MsgClientMng::sharedMsgClientMng();
  const std::string me = LoginedUser::getLoginedUser()->accountId.value_or("");
  const size_t ready = service.msg().readyCount();
  if (!mng.initByUserName(me, SecurityUtils::md5HexDigest(me)) ||
      !loop.runUntil([&] { return service.msg().readyCount() > ready; }, kLimit)) {
    return failed(out, "no long connection");
  }
  service.msg().sendQuit(1);
  if (!loop.runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }, kLimit)) {
    return failed(out, "no kick alert");
  }
  auto alert = ui::AlertView::top();
  out << "alert: " << alert->title << " [" << alert->buttons().front() << "]\n";
  out << "stack: " << stackText() << "\n";
  alert->press(0);
  return 0;
}

}  // namespace ql::app
