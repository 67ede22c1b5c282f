#pragma once
// What the tests of the parent's screens share: the app's stack with the peer, a parent of the
// demo school (张伟, whose child is in 三年级(1)班) logged in, Beijing time and the network on, a
// screen opened and its first request answered, and the query keys a request was sent with. Test
// code only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/NetworkState.h"
#include "platform/device/Device.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql::test {

class ParentFixture : public PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    platform::Device::current().timeZone = "Asia/Shanghai";
    NetworkState::setNetworkEnabled(true);
    loginParent(peer::kZhangId);
  }
  static void loginParent(const std::string& accountId) {
    auto user = std::make_shared<LoginedUser>();
    user->accountId = accountId;
    user->ownerType = "3";
    LoginedUser::setLoginedUser(user);
  }
  // The screen on the app's stack; with `wait`, once its first request is answered.
  template <class Screen>
  std::shared_ptr<Screen> openParentScreen(bool wait) {
    auto screen = openOnStack(std::make_shared<Screen>());
    if (wait) {
      EXPECT_TRUE(runUntil([&] { return !screen->loading(); }));
    }
    return screen;
  }
  static std::vector<std::string> sentKeys(const peer::Request& r) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.query) keys.push_back(k);
    return keys;
  }
};

}  // namespace ql::test
