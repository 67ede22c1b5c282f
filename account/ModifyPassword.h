#pragma once
// The "修改密码" screen: current password, new password and its confirmation (all masked), and
// the confirm button that sends the signed change request. After an accepted change the stored
// login password follows the new one. The screen stays open either way. Main loop only.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

namespace ql {

class ModifyPassword : public BaseViewController {
 public:
  ui::View::Ptr oldPasswordView, passwordView, confirmView;
  std::shared_ptr<ui::Button> confirmBtn;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "ModifyPassword"; }

  // One row: title label and text field (the row's last subview).
  void setInnerLayout(int tag, const std::string& title, const std::string& placeholder,
                      const ui::View::Ptr& row);
  // The confirm button: checks the fields, then sends the change.
  void modifyPassword();
  // The text field of a row.
  static std::shared_ptr<ui::TextField> fieldOf(const ui::View::Ptr& row);

  static constexpr size_t kMaxPosition = 100;
  static constexpr const char* kPageName = "修改密码";

 private:
  class FieldDelegate;
  std::shared_ptr<FieldDelegate> fieldDelegate_;
  bool focused_ = false;
};

}  // namespace ql
