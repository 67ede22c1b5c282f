#pragma once
// The subscription query "订购查询": the package the account's phone subscribed to (name, price,
// included items), the family-network state, and the school, class and student it belongs to;
// from here the usage query and a confirmed unsubscribe. The business plan is asked once on load
// and the family network after it, whatever its outcome. Main loop only.
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/Json.h"
#include "platform/ui/Alert.h"
#include "store/LoginedUser.h"

namespace ql {

class FeeServiceUserViewControllerLayout;
struct HttpError;

class FeeServiceUserViewController : public BaseViewController, public ui::AlertViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "FeeServiceUserViewController"; }

  void load();        // the business-plan query; the layout calls it once, last
  void search();      // "业务量查询"
  void unRegister();  // "退订"
  void alertViewClickedButton(ui::AlertView& alert, int index) override;

  // Item texts for a JSON number; nothing for any other value or an unknown code.
  static std::string tranFeeServiceItemName(const Json& serviceType);
  static std::string tranFamilyGroupName(int64_t familyGroup);
  // The height of the text in the system font of that size within the screen width less 90 by
  // the screen height (wrapped by characters).
  static double calcLableHeight(const std::string& text, double fontSize);

  bool isLoading() const { return isLoading_; }
  const std::shared_ptr<LoginedUser>& loginedUser() const { return loginedUser_; }
  const std::shared_ptr<FeeServiceUserViewControllerLayout>& layout() const { return layout_; }

  static constexpr const char* kTitle = "订购查询";
  static constexpr const char* kPlanFailedText = "查询异常，请重试";
  static constexpr const char* kFamilyFailedText = "备注加载异常";
  static constexpr const char* kConfirmTitle = "您确定要退订此套餐";
  static constexpr const char* kUnsubscribingText = "正在处理中...";
  static constexpr const char* kUnsubscribeFailedText = "退订异常，请重试。";
  static constexpr int kAlertTag = 100;

 private:
  void showBusinessPlan(bool ok, const std::optional<Json>& reply,
                        const std::optional<HttpError>& failure);
  void loadFamilyGroup();
  void unsubscribed(bool ok, const std::optional<Json>& reply);
  bool hasAccount() const;
  std::shared_ptr<FeeServiceUserViewControllerLayout> layout_;
  std::shared_ptr<LoginedUser> loginedUser_;
  bool isLoading_ = false;
};

}  // namespace ql
