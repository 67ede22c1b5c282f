#pragma once
// Test-only: an in-app browser opened through the browser factory on the app's stack, with the
// demo teacher logged in and the main frame under it. `Browser` is the class the factory picks for
// `systemVersion` ("8.4" the older browser, "9.0" the modern one).
#include <memory>
#include <optional>
#include <string>

#include "foundation/TavuAppUtils.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql::test {

template <class Browser>
class BrowserFixture : public PeerScreenFixture {
 protected:
  explicit BrowserFixture(std::string systemVersion) : systemVersion_(std::move(systemVersion)) {}

  void SetUp() override {
    PeerScreenFixture::SetUp();
    platform::Device::current().systemVersion = systemVersion_;
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kWangId;
    u->userId = "20001";
    u->ownerType = "3";
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
    main = pushMainFrame();
    loop().poll();
  }
  void TearDown() override {
    settle();
    ui::WebView::resetScripts();
    PeerScreenFixture::TearDown();
  }
  std::string page(const std::string& path) { return peer().portalUrl() + path; }
  // Opens the address through the factory and lets the page load.
  std::shared_ptr<Browser> open(const std::string& url,
                                const std::optional<std::string>& cpId = std::nullopt,
                                const std::optional<std::string>& appPage = {}) {
    TavuAppUtils::pushBrowserController(nav, url, std::string("加载中..."), cpId, appPage);
    advance(ui::kTransitionSeconds);
    auto b = std::dynamic_pointer_cast<Browser>(nav->topViewController());
    EXPECT_TRUE(b);
    settle();
    return b;
  }

  std::shared_ptr<MainControllerV2> main;

 private:
  std::string systemVersion_;
};

}  // namespace ql::test
