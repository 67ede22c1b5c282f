#pragma once
// The column pages' tests: the app's stack with the local peer, the device in Beijing's zone, the
// manual clock at 2026-12-10 20:00 local time (so today, yesterday, this year and another year
// read apart), and the "精彩活动" list opened as the user reaches it, its reply read.
#include <memory>
#include <string>

#include "foundation/DateUtils.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/services/ImageDownloader.h"
#include "portal/ColumnListViewController.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql::test {

class ColumnPagesTest : public PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    platform::Device::current().timeZone = "Asia/Shanghai";
    loop().useManualClock(*DateUtils::string2Date("2026-12-10 20:00", "yyyy-MM-dd HH:mm"));
    // Bubble pictures come from the peer's resource host, as in the app.
    platform::ImageDownloader::install();
  }
  void TearDown() override {
    settle();
    ui::ImageLoader::setShared(nullptr);
    PeerScreenFixture::TearDown();
  }
  static void logIn() {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kWangId;
    u->userId = "20001";
    u->username = "wangfang";
    u->ownerType = "3";
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }
  std::shared_ptr<ColumnListViewController> openList() {
    auto page = openOnStack(std::make_shared<ColumnListViewController>());
    settle();
    return page;
  }
};

}  // namespace ql::test
