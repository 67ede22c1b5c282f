#pragma once
// The fixture of the login flow's screen tests: a local peer, the store, the app's stack shown in
// its key window with the main frame on it, recording hooks, and helpers to open a login screen,
// store a last user and read the toasts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/LoginViewController.h"
#include "account/LoginViewControllerLayout.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "testing/PeerFixture.h"

namespace ql::test {

inline const std::string kWangId = "a1000000000000000000000000000001";  // two accounts
inline const std::string kLiId = "a1000000000000000000000000000003";    // one account

class LoginScreenFixture : public PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    ASSERT_TRUE(ObjectStore::shared().open());
    AppDelegate::launch();
    nav = AppDelegate::getNavController();
    auto& h = AppHooks::shared();
    h.setKickSelf = [this](bool kick) { hooks.push_back(kick ? "kick 1" : "kick 0"); };
    h.bindPushInfo = [this] { hooks.push_back("bind"); };
    h.perform = [this](int job) { hooks.push_back("perform " + std::to_string(job)); };
  }
  void TearDown() override {
    LoginedUser::forgetCurrent();
    AppHooks::reset();
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }

  // The main frame, then a new login screen on top, both without animation.
  std::shared_ptr<LoginViewController> open(
      const std::function<void(LoginViewController&)>& configure = {}) {
    auto main = MainControllerV2::sharedMainController();
    if (nav->viewControllers().size() < 2) nav->push(main, false);
    auto screen = std::make_shared<LoginViewController>();
    if (configure) configure(*screen);
    nav->push(screen, false);
    return screen;
  }
  static LoginViewControllerLayout& L(const std::shared_ptr<LoginViewController>& s) {
    return *s->layout();
  }

  // A last user as a restart finds it: written to the record file, not current.
  static void storeLastUser(const std::function<void(LoginedUser&)>& fill) {
    LoginedUser u;
    u.accountId = kLiId;
    u.username = "13800000002";
    u.name = "李强";
    u.ownerType = "2";
    u.autoLogin = "false";
    fill(u);
    LoginedUser::saveLoginedUserToFile(u);
    LoginedUser::forgetCurrent();
  }

  // Text toasts shown so far, oldest first.
  static std::vector<ui::HudRecord> toasts() {
    std::vector<ui::HudRecord> out;
    for (const auto& r : ui::Hud::records()) {
      if (r.mode == ui::HudMode::Text) out.push_back(r);
    }
    return out;
  }
  static std::string lastToastText() {
    auto t = toasts();
    return t.empty() ? std::string() : t.back().detail;
  }
  // How long the last toast stayed, once the clock has passed it.
  double lastToastSeconds() {
    advance(5);
    auto t = toasts();
    if (t.empty() || !t.back().hiddenAt) return -1;
    return std::chrono::duration<double>(*t.back().hiddenAt - t.back().shownAt).count();
  }
  // The navigation controller presented over the app's stack, if any.
  static std::shared_ptr<ui::NavigationController> presentedNav() {
    return std::dynamic_pointer_cast<ui::NavigationController>(
        AppDelegate::getDeckController()->presentedViewController());
  }
  bool waitForRequests(const std::string& path, size_t count) {
    return runUntil([&] { return http().requestCount(path) >= count; });
  }

  std::shared_ptr<ui::NavigationController> nav;
  std::vector<std::string> hooks;
};

}  // namespace ql::test
