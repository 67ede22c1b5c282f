/*
 * Test base for the home page screens, on top of the peer screen fixture. SetUp sets the
 * first-login notice flag and refuses the column-types request. It also installs an AsyncUtil
 * runner that only records job codes, so jobs are never run. Tests call logInAs to install a fixed
 * demo user, then openHome to push the main frame and take its first tab as the home page. The
 * free helpers build banner, alert and advert column items and store them as the server replies
 * would.
 */
#pragma once
// The home page's page tests' fixture: the app's stack with the local peer, the store and the
// background jobs recorded instead of run, a parent with a phone as the user, and the columns the
// page reads (banners, alert pictures, adverts) stored as the server's replies store them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/LoginViewController.h"
#include "foundation/BaseViewController.h"
#include "foundation/BrowserScreen.h"
#include "foundation/DateUtils.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/services/Application.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TestDriver.h"
#include "platform/web/WebView.h"
#include "portal/ActivitysViewController.h"
#include "portal/AsyncUtil.h"
#include "portal/ColumnTask.h"
#include "portal/PortalTicket.h"
#include "portal/SchoolViewControllerV2.h"
#include "portal/TeacherDayDescView.h"
#include "shell/MainControllerV2.h"
#include "store/CacheUtils.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HomePageRoutes.h"

namespace ql::test {

// The ticket route that ticketRequests reads back from the peer's request log.
inline constexpr const char* kTicketRoute = "/qmr/api/createTicket.htm";

class HomePagesTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    test::PeerScreenFixture::SetUp();
    platform::Config::shared().set(SchoolViewControllerV2::kFirstLoginNoticeKey, true);
    // The missing-types request is refused, so the built-in defaults stay.
    http().reply("POST", ColumnTask::kColumnsPath, peer::Reply::failure("x"));
    performed.clear();
    // Each job the code hands to AsyncUtil is appended to performed by its code and never
    // executed, and the payload is ignored. This lets tests assert which jobs were asked for.
    AsyncUtil::setRunner([this](int code, const std::any&) { performed.push_back(code); });
  }
  void TearDown() override {
    // Settling runs while the recording runner is still installed, so late work still lands in
    // performed. The runner is cleared only after that, before the base teardown.
    settle();
    AsyncUtil::setRunner({});
    test::PeerScreenFixture::TearDown();
  }
  // Installs a fixed demo user and returns that same record. An empty phone leaves phone unset.
  // autoLogin becomes the text "true" or "false". isVerifyCodeLogin is set only when verifyCode is
  // non-null.
  static std::shared_ptr<LoginedUser> logInAs(const std::string& phone, bool autoLogin = true,
                                              const char* verifyCode = nullptr) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kWangId;
    u->userId = "20001";
    u->ownerType = "3";
    u->regionId = "430102";
    u->schoolId = "S&1";
    u->gradeNum = "3";
    if (!phone.empty()) u->phone = phone;
    u->autoLogin = autoLogin ? "true" : "false";
    if (verifyCode) u->isVerifyCodeLogin = verifyCode;
    LoginedUser::setLoginedUser(u);
    return u;
  }
  // A new home page for the current login (the main frame builds one per tab rebuild).
  std::shared_ptr<SchoolViewControllerV2> openHome() {
    // Only a second call asks the newly pushed frame to rebuild its tab items; the first relies on
    // the push alone.
    const bool again = frame != nullptr;
    frame = pushMainFrame();
    if (again) frame->initTabBarItems();
    loop().poll();
    // Null when the first tab is not a SchoolViewControllerV2.
    return std::dynamic_pointer_cast<SchoolViewControllerV2>(frame->viewControllers().at(0));
  }
  std::shared_ptr<ui::ViewController> top() { return nav->viewControllers().back(); }
  std::shared_ptr<BrowserScreen> browser() {
    // Null when the top page is anything other than a BrowserScreen.
    return std::dynamic_pointer_cast<BrowserScreen>(top());
  }
  std::string portal() { return peer().portalUrl(); }
  std::vector<peer::Request> ticketRequests() { return http().requestsTo(kTicketRoute); }

  std::shared_ptr<MainControllerV2> frame;
  std::vector<int> performed;
};

inline void storeColumns(const std::vector<ColumnItem>& items) {
  // ASSERT_TRUE in a void helper returns from the helper only, so the calling test keeps running
  // after a failed store.
  ASSERT_TRUE(ColumnDao::addColumnItemBatch(items));
}
// Stored for the current account, as the column reply is.
inline void storeAccountColumns(std::vector<ColumnItem> items) {
  bool saved = false;
  // The save completes through a callback. Its flag is polled on the main loop for up to ten
  // seconds, so a save that reports false also ends in a failed wait.
  ASSERT_TRUE(ColumnDao::addColumnItemBatch2(std::move(items), [&](bool ok) { saved = ok; }));
  ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return saved; }, std::chrono::seconds(10)));
}

inline ColumnItem bannerItem(const std::string& id, const std::string& title,
                             const std::string& remark, const std::string& pic) {
  ColumnItem c;
  c.columnId = id;
  // The type this helper stamps. alertItem (1410) and advertItem (1425) keep the rest of its
  // fields and change only the type and their own fields.
  c.columnType = 1409;
  c.title = title;
  c.remark = remark;
  c.picUrl = pic;
  c.content = "";
  c.source = "";
  c.sourceAuthor = "-1";
  return c;
}

inline ColumnItem alertItem(const std::string& remark) {
  // Always id "a1" with the alert picture; only the remark varies.
  ColumnItem c = bannerItem("a1", "提醒", remark, "/res/columns/alert1.png");
  c.columnType = 1410;
  return c;
}

inline ColumnItem advertItem(const std::string& id, const std::string& published,
                             const std::string& content, int needToken, const std::string& pic) {
  // Title is fixed as "广告" and remark is empty. publishTime, content and needToken are taken as
  // given.
  ColumnItem c = bannerItem(id, "广告", "", pic);
  c.columnType = 1425;
  c.publishTime = published;
  c.content = content;
  c.needToken = needToken;
  return c;
}

}  // namespace ql::test
