#pragma once
// The fixture of the subscription screens' tests: a local peer, the store, and the app's stack
// shown in its key window with a stand-in presenting screen on it, over which a test presents
// the subscription flow as the login screen does. Also the toasts shown so far.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "subscription/HallsOrderTask.h"
#include "testing/PeerFixture.h"

namespace ql::test {

inline const std::string kParentId = "a1000000000000000000000000000004";  // has fee data

class SubscriptionScreenFixture : public PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    ASSERT_TRUE(ObjectStore::shared().open());
    AppDelegate::launch();
    nav = AppDelegate::getNavController();
    presenter = std::make_shared<BaseViewController>();
    nav->push(presenter, false);
  }
  void TearDown() override {
    LoginedUser::forgetCurrent();
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }

  // The subscription flow presented over the stand-in with `first` on top of a stand-in root.
  std::shared_ptr<ui::NavigationController> presentFlow(const ui::ViewController::Ptr& first) {
    if (flow && flow->presentingViewController()) flow->dismiss(false);
    flowRoot = std::make_shared<BaseViewController>();
    flow = ui::NavigationController::withRoot(flowRoot);
    presenter->present(flow, false);
    flow->push(first, false);
    first->view()->layoutIfNeeded();
    return flow;
  }

  // The hall orders the peer holds for a phone, fetched as phone verification fetches them.
  Json hallOrders(const std::string& phone) {
    std::optional<Json> reply;
    HallsOrderTask().getAdcOrderInfo(
        phone, [&](bool, std::optional<Json> r) { reply = r ? std::move(r) : Json(); });
    EXPECT_TRUE(runUntil([&] { return reply.has_value(); }));
    http().clearLog();
    return reply && reply->contains("data") ? (*reply)["data"] : Json::array();
  }

  // The demo school's parent with fee data, logged in as the login flow leaves him.
  static void logIn(const std::string& accountId = kParentId,
                    std::optional<std::string> phone = "13900000004") {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = accountId;
    u->userId = "U-" + accountId.substr(accountId.size() > 2 ? accountId.size() - 2 : 0);
    u->phone = std::move(phone);
    u->ownerType = "3";
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }
  // Noon of a day in Beijing on the manual clock.
  void setToday(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    loop().useManualClock(platform::TimePoint(sys_days(year(y) / month(m) / day(d))) + hours(4));
  }
  // A screen pushed on the app's stack above the stand-in, laid out.
  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen = std::make_shared<T>()) {
    nav->push(screen, false);
    screen->view()->layoutIfNeeded();
    return screen;
  }

  static std::vector<std::string> toastTexts() {
    std::vector<std::string> out;
    for (const auto& r : ui::Hud::records()) {
      if (r.mode == ui::HudMode::Text) out.push_back(r.detail);
    }
    return out;
  }
  static std::string lastToast() {
    auto t = toastTexts();
    return t.empty() ? std::string() : t.back();
  }

  std::shared_ptr<ui::NavigationController> nav, flow;
  std::shared_ptr<BaseViewController> presenter, flowRoot;
};

}  // namespace ql::test
