/*
 * Runs the ways-to-subscribe screen. On load it shows the navigation bar, builds the layout and
 * hands the layout a pointer to itself so the card buttons call back in. Ways 1 and 2 push the
 * same step-one screen, differing only in its isJihuo flag. The school search is pushed with the
 * saved province and a new empty student. The tariff look-up loads the service list from the
 * server, with isLoading_ guarding against a second request. The list is kept in serviceArray_ so
 * later taps push it at once. Page views are logged to analytics under the title, from
 * viewWillAppear to viewWillDisappear.
 */
#include "subscription/OpenWayViewController.h"

#include "foundation/AppColor.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "subscription/FeeServiceInfoViewController.h"
#include "subscription/OpenWayViewControllerLayout.h"
#include "subscription/RoadRequest.h"
#include "subscription/SchoolSearchViewController.h"
#include "subscription/Step1ViewController.h"
#include "subscription/SubscriptionRecords.h"

namespace ql {

void OpenWayViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The bar is made visible both on load and on each appearance.
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // The controller keeps the layout, so the cards and buttons stay reachable through
  // openWayLayout().
  layout_ = std::make_shared<OpenWayViewControllerLayout>();
  initNavigationBar();
  view()->addSubview(layout_->setOpenWayView(self<OpenWayViewController>()));
}

void OpenWayViewController::initNavigationBar() {
  setTitle(kTitle);
  // The wrapper is kept so its back button and title stay reachable. Either part may be missing,
  // so each is checked before use.
  wraper_ = NavigationStyleUtil::m_InitNavigationItem(navigationItem(), NavigationItemTypeBack);
  if (wraper_->titleLabel) wraper_->titleLabel->setText(kTitle);
  if (wraper_->leftBtn) {
    wraper_->leftBtn->addTarget<OpenWayViewController>(
        self<OpenWayViewController>(), ui::ControlEvent::TouchUpInside,
        [](OpenWayViewController& s, ui::Control&) { s.clickLeftBtn(); });
  }
  // The bar style is applied only when the screen is inside a navigation controller.
  if (auto nav = navigationController()) {
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
}

void OpenWayViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
  platform::Analytics::shared().beginLogPageView(kTitle);
}

void OpenWayViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kTitle);
}

// Inside a navigation controller the whole presented stack is dismissed, not just popped, since
// this screen is its root. Without one, the screen dismisses itself.
void OpenWayViewController::clickLeftBtn() {
  if (auto nav = navigationController()) {
    nav->dismiss(true);
  } else {
    dismiss(true);
  }
}

// The same screen serves both ways, and only isJihuo differs. Outside a navigation controller
// nothing is pushed.
void OpenWayViewController::pushStep1(bool isJihuo) {
  auto step1 = std::make_shared<Step1ViewController>();
  step1->isJihuo = isJihuo;
  if (auto nav = navigationController()) nav->push(step1, true);
}

void OpenWayViewController::jihuoBtnClick() { pushStep1(true); }

void OpenWayViewController::clientOpenBtnClick() { pushStep1(false); }

// An empty record (no parent phone) puts the search in look-up mode: it never returns here.
void OpenWayViewController::searchSchoolBtnClick() {
  auto search = std::make_shared<SchoolSearchViewController>();
  search->province = SubscriptionRecords::province();
  search->student = std::make_shared<Student>();
  if (auto nav = navigationController()) nav->push(search, true);
}

void OpenWayViewController::searchServiceBtnClick() {
  // While a request is in flight, further taps do nothing, so at most one request is outstanding.
  if (isLoading_) return;
  if (!serviceArray_.empty()) {
    pushServiceList();
    return;
  }
  getServiceList();
}

void OpenWayViewController::pushServiceList() {
  auto list = std::make_shared<FeeServiceInfoViewController>();
  list->serviceList = serviceArray_;  // no record: for viewing only
  if (auto nav = navigationController()) nav->push(list, true);
}

void OpenWayViewController::getServiceList() {
  // The flag is set before the request and cleared first thing in serviceListDone, whatever the
  // outcome.
  isLoading_ = true;
  LoadingView::show(kLoadingText);
  RoadRequest::post("/lb/getLbFeeServiceList.htm", {{"schoolId", ""}},
                    RoadRequest::to(self<OpenWayViewController>(),
                                    &OpenWayViewController::serviceListDone, true));
}

void OpenWayViewController::serviceListDone(bool ok, const std::optional<Json>& reply) {
  isLoading_ = false;
  LoadingView::dismiss();
  if (!RoadRequest::accepted(ok, reply)) {
    // The server's own text is not shown here.
    Toast::makeText(view(), kFailedText, ToastDurationLong);
    return;
  }
  auto services = SubscriptionRecords::feeServiceArray(*reply, false);
  // Only a non-empty list replaces the cache. After an empty reply the list screen is still
  // pushed, empty, and the next tap asks the server again.
  if (!services.empty()) serviceArray_ = std::move(services);
  pushServiceList();
}

}  // namespace ql
