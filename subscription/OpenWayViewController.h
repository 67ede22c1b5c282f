#pragma once
// The ways to subscribe to the service package, "开通青萝学": the root of the navigation stack
// that the login screen presents. Ways 1 and 2 start phone verification (business-hall activation
// or the client order form); way 3 is an SMS instruction with the school-and-class and tariff
// look-ups; way 4 an instruction only. "返回" dismisses the whole presented stack.
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "foundation/NavigationStyleUtil.h"
#include "platform/JsonFwd.h"
#include "subscription/Service.h"

namespace ql {

class OpenWayViewControllerLayout;

class OpenWayViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "开通青萝学";
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "OpenWayViewController"; }
  void clickLeftBtn();
  std::shared_ptr<NavigationItemWraper> navigationItemWraper() const { return wraper_; }

  void jihuoBtnClick();
  void clientOpenBtnClick();
  void searchSchoolBtnClick();
  void searchServiceBtnClick();
  void getServiceList();

  const std::vector<Service>& serviceArray() const { return serviceArray_; }
  bool isLoading() const { return isLoading_; }
  const std::shared_ptr<OpenWayViewControllerLayout>& openWayLayout() const { return layout_; }

  static constexpr const char* kLoadingText = "正在获取套餐列表...";
  static constexpr const char* kFailedText = "获取失败！";

 private:
  void initNavigationBar();
  void pushStep1(bool isJihuo);
  void pushServiceList();
  void serviceListDone(bool ok, const std::optional<Json>& reply);
  std::shared_ptr<NavigationItemWraper> wraper_;
  std::shared_ptr<OpenWayViewControllerLayout> layout_;
  std::vector<Service> serviceArray_;
  bool isLoading_ = false;
};

}  // namespace ql
