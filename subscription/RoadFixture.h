#pragma once
// The fixture of the subscription road's screen tests: the subscription fixture plus the ways
// screen presented as the login screen presents it, the top of the presented stack, the SMS code
// the peer issued, and waits for the overlay and for transitions.
#include <memory>
#include <optional>
#include <string>

#include "foundation/Toast.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/ViewController.h"
#include "subscription/OpenWayViewController.h"
#include "subscription/SubscriptionScreenFixture.h"
#include "testpeer/SubscriptionRoutes.h"

namespace ql::test {

inline constexpr const char* kPackages = "/lb/getLbFeeServiceList.htm";

class RoadFixture : public SubscriptionScreenFixture {
 protected:
  std::shared_ptr<OpenWayViewController> openWays() {
    ways = std::make_shared<OpenWayViewController>();
    flow = ui::NavigationController::withRoot(ways);
    presenter->present(flow, false);
    ways->view()->layoutIfNeeded();
    return ways;
  }
  // The screen on top of the presented stack, once a push has finished.
  template <class T>
  std::shared_ptr<T> top() {
    advance(ui::kTransitionSeconds);
    return flow ? std::dynamic_pointer_cast<T>(flow->topViewController()) : nullptr;
  }
  size_t depth() const { return flow ? flow->viewControllers().size() : 0; }
  // Runs until the loading overlay is gone.
  bool overlayGone() {
    return runUntil([] { return LoadingView::current() == nullptr; });
  }
  std::optional<std::string> issuedCode(const std::string& phone) {
    return peer::issuedVerifyCode(http(), phone);
  }

  std::shared_ptr<OpenWayViewController> ways;
};

}  // namespace ql::test
