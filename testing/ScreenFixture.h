#pragma once
// Screen tests on the app's stack: the app launched in its key window with its navigation
// controller at hand, a screen opened as the user reaches it (the main frame, then the screen,
// both unanimated), and readers of the toasts it shows. `ScreenFixture` has no servers;
// `PeerScreenFixture` adds the local peer, the store and the app's hooks recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/Analytics.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "testing/Fixture.h"
#include "testing/PeerFixture.h"
#include "testpeer/HttpServer.h"

namespace ql::test {

// Text toasts shown so far, oldest first.
std::vector<ui::HudRecord> toasts();
std::vector<std::string> toastTexts();
std::string lastToastText();
// Moves the manual clock on by 5 s, then how long the last toast stayed; -1 when it never went.
double lastToastSeconds();

// The page views reported so far, without the home page's own ("首页"): the main frame under a
// screen shows the home page, which reports each appearance.
std::vector<platform::Analytics::PageEvent> pageEventsBesidesHome();
// What reached the peer, without the requests the home page sends when it loads and appears
// (the missing column types, the banners, the pending applications).
std::vector<peer::Request> requestsBesidesHome(const peer::HttpServer& http);

// Launches the app (AppDelegate) after `Base`'s own set-up.
template <class Base>
class OnAppStack : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    launchApp();
  }
  void launchApp();
  // The main frame on the stack above the root, unless it is there already.
  std::shared_ptr<MainControllerV2> pushMainFrame();
  // The main frame, then `screen`, both without animation.
  template <class Screen>
  std::shared_ptr<Screen> openOnStack(std::shared_ptr<Screen> screen) {
    pushMainFrame();
    nav->push(screen, false);
    return screen;
  }
  // The navigation controller presented over the app's stack, if any.
  static std::shared_ptr<ui::NavigationController> presentedNav();

  // The toast readers, at hand in every screen test.
  static std::vector<ui::HudRecord> toasts() { return test::toasts(); }
  static std::string lastToastText() { return test::lastToastText(); }
  static double lastToastSeconds() { return test::lastToastSeconds(); }

  std::shared_ptr<ui::NavigationController> nav;
};

extern template class OnAppStack<Fixture>;
extern template class OnAppStack<PeerFixture>;

using ScreenFixture = OnAppStack<Fixture>;

// The app's stack with the local peer and the store open; the app's hooks that screens call
// (kick, push binding, background jobs) are recorded in `hooks` as "kick 1", "bind", "perform N".
class PeerScreenFixture : public OnAppStack<PeerFixture> {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::vector<std::string> hooks;
};

// Present and not hidden.
inline bool shows(const ui::View::Ptr& v) { return v && !v->isHidden(); }

}  // namespace ql::test
