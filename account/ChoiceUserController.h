#pragma once
// The account switch "切换账号": lists the accounts the server links with the logged-in one and
// changes to the one tapped. An open account becomes the current user at once; any other is
// logged in afresh by the login screen in its automatic mode, after the leaving account was
// logged out. The accounts (with their passwords) live only as long as the screen. Main loop only.
#include <memory>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/TableView.h"
#include "store/LoginedUser.h"

namespace ql {

class ChoiceUserControllerLayout;

class ChoiceUserController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
 public:
  using Users = std::vector<std::shared_ptr<LoginedUser>>;

  void viewDidLoad() override;
  std::string screenName() const override { return "ChoiceUserController"; }

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  const std::shared_ptr<ChoiceUserControllerLayout>& layout() const { return layout_; }
  const Users& userArray() const { return userArray_; }

  static constexpr const char* kLoadingText = "正在加载用户请稍候";
  static constexpr const char* kFailedText = "获取用户信息失败";

 private:
  void switchTo(const std::shared_ptr<LoginedUser>& user);
  std::shared_ptr<ChoiceUserControllerLayout> layout_;
  Users userArray_;
};

}  // namespace ql
