/*
 * Helpers that screen tests use to read what the app showed or sent. They cover toasts (text-mode
 * HUD records), analytics page events and peer requests, with the home page's own traffic filtered
 * out. OnAppStack launches the app and reaches its navigation stack for either fixture base.
 * PeerScreenFixture opens the store, launches the app and records AppHooks calls as strings in
 * `hooks`.
 */
#include "testing/ScreenFixture.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "foundation/SimpleTask.h"
#include "platform/config/Config.h"
#include "portal/ColumnTask.h"
#include "portal/SchoolViewControllerV2.h"
#include "shell/AppDelegate.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"

namespace ql::test {

std::vector<ui::HudRecord> toasts() {
  std::vector<ui::HudRecord> out;
  for (const auto& r : ui::Hud::records()) {
    if (r.mode == ui::HudMode::Text) out.push_back(r);
  }
  return out;
}

std::vector<std::string> toastTexts() {
  std::vector<std::string> out;
  for (const auto& r : toasts()) out.push_back(r.detail);
  return out;
}

std::string lastToastText() {
  auto t = toasts();
  return t.empty() ? std::string() : t.back().detail;
}

double lastToastSeconds() {
  // Advancing the manual clock by 5 seconds lets a shown toast reach its hide time. A toast that
  // is still not hidden, or no toast at all, returns -1.
  platform::MainLoop::main().advance(5);
  auto t = toasts();
  if (t.empty() || !t.back().hiddenAt) return -1;
  return std::chrono::duration<double>(*t.back().hiddenAt - t.back().shownAt).count();
}

std::vector<platform::Analytics::PageEvent> pageEventsBesidesHome() {
  std::vector<platform::Analytics::PageEvent> out;
  for (const auto& e : platform::Analytics::shared().pageEvents()) {
    if (e.page != SchoolViewControllerV2::kPageName) out.push_back(e);
  }
  return out;
}

std::vector<peer::Request> requestsBesidesHome(const peer::HttpServer& http) {
  // These are the requests the home page sends by itself whenever the app launches, so tests see
  // only their own screen's traffic.
  static const std::set<std::string> home = {ColumnTask::kColumnsPath,
                                             "/column/getAppBannerAndInitPic.htm",
                                             "/act/getUnAuditCount.htm", SimpleTask::kPartnerChancePath};
  std::vector<peer::Request> out;
  for (auto& r : http.requests()) {
    // The home page's banner, alert and advert pictures are column pictures; its blocks show
    // pictures of the resource host.
    const bool homePicture = r.method == "GET" && (r.path.find("/columns/") != std::string::npos ||
                                                   r.path.rfind("/image/tavu2/", 0) == 0);
    // A request is dropped if its path is one of the home paths or if it is a home picture. A POST
    // to a "/columns/" path is kept, since only GET pictures count as home pictures.
    if (!home.count(r.path) && !homePicture) out.push_back(std::move(r));
  }
  return out;
}

template <class Base>
void OnAppStack<Base>::launchApp() {
  AppDelegate::launch();
  nav = AppDelegate::getNavController();
}

template <class Base>
std::shared_ptr<MainControllerV2> OnAppStack<Base>::pushMainFrame() {
  auto main = MainControllerV2::sharedMainController();
  const auto& stack = nav->viewControllers();
  // The main frame is pushed only when it is not already on the stack, so calling this twice never
  // stacks it twice.
  if (std::find(stack.begin(), stack.end(), main) == stack.end()) nav->push(main, false);
  return main;
}

template <class Base>
std::shared_ptr<ui::NavigationController> OnAppStack<Base>::presentedNav() {
  // This returns null when the deck presents nothing or presents something other than a navigation
  // controller.
  return std::dynamic_pointer_cast<ui::NavigationController>(
      AppDelegate::getDeckController()->presentedViewController());
}

// The members are defined in this file, so these two bases are the only ones OnAppStack can be
// used with.
template class OnAppStack<Fixture>;
template class OnAppStack<PeerFixture>;

void PeerScreenFixture::SetUp() {
  PeerFixture::SetUp();
  // The home page's first-login notice would stand in front of every screen's own alerts.
  platform::Config::shared().set(SchoolViewControllerV2::kFirstLoginNoticeKey, false);
  ASSERT_TRUE(ObjectStore::shared().open());
  launchApp();
  auto& h = AppHooks::shared();
  // Each hook is recorded as a string, for example "kick 1" or "perform 3", so a test can compare
  // the whole sequence.
  h.setKickSelf = [this](bool kick) { hooks.push_back(kick ? "kick 1" : "kick 0"); };
  h.bindPushInfo = [this] { hooks.push_back("bind"); };
  h.perform = [this](int job) { hooks.push_back("perform " + std::to_string(job)); };
}

void PeerScreenFixture::TearDown() {
  // The hooks capture this fixture, so they are reset before the fixture goes away. The peer is
  // stopped last, by PeerFixture::TearDown.
  LoginedUser::forgetCurrent();
  AppHooks::reset();
  ObjectStore::shared().close();
  PeerFixture::TearDown();
}

}  // namespace ql::test
