#pragma once
// The fixture of the login flow's screen tests: the app's stack with the peer and the store
// (test::PeerScreenFixture), plus helpers to open a login screen and store a last user.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "account/LoginViewController.h"
#include "account/LoginViewControllerLayout.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "testing/ScreenFixture.h"

namespace ql::test {

// The demo school's ids under their former names here (peer::kWangId, peer::kLiId).
using peer::kLiId;
using peer::kWangId;

class LoginScreenFixture : public PeerScreenFixture {
 protected:
  // The main frame, then a new login screen on top, both without animation.
  std::shared_ptr<LoginViewController> open(
      const std::function<void(LoginViewController&)>& configure = {}) {
    auto screen = std::make_shared<LoginViewController>();
    if (configure) configure(*screen);
    return openOnStack(screen);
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
};

}  // namespace ql::test
