#pragma once
// Test-only: the study pages' fixture. The app's stack with the local peer and the store, a
// recording application with the partner schemes the test installs, the parent 王芳 logged in,
// and readers for what the pages opened (the top screen, browser addresses, opened links).
#include <memory>
#include <string>
#include <vector>

#include "foundation/BrowserScreen.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/services/Application.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql::test {

class StudyFixture : public PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    application = std::make_shared<platform::RecordingApplication>();
    platform::Application::setShared(application);
    logIn("3");
  }
  void TearDown() override {
    settle();
    platform::Application::setShared(nullptr);
    PeerScreenFixture::TearDown();
  }
  // 王芳 as a teacher ("2"), parent ("3") or student ("1"), logged in unless told otherwise.
  std::shared_ptr<LoginedUser> logIn(const std::string& ownerType, bool autoLogin = true) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = ownerType == "3" ? peer::kWangParentId : peer::kWangId;
    u->userId = "20001";
    u->ownerType = ownerType;
    u->qilxId = "q20001";
    u->autoLogin = autoLogin ? "true" : "false";
    LoginedUser::setLoginedUser(u);
    return u;
  }
  // Lets a pop animation and a push transition end.
  void finishAnimations() {
    advance(1);
    loop().poll();
  }
  std::shared_ptr<ui::ViewController> top() { return nav->viewControllers().back(); }
  // The address of the browser on top, or "" when the top is no browser.
  std::string browserUrl() {
    auto b = std::dynamic_pointer_cast<BrowserScreen>(top());
    return b ? b->url : "";
  }
  std::vector<std::string> opened() const {
    std::vector<std::string> urls;
    for (const auto& c : application->calls()) {
      if (c.operation == "openURL") urls.push_back(c.url);
    }
    return urls;
  }
  std::string base() { return peer().appServerUrl(); }

  std::shared_ptr<platform::RecordingApplication> application;
};

}  // namespace ql::test
