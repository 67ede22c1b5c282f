#pragma once
// The type-an-address test page ("访问url地址"): an address field and "前往", which opens the
// typed address in the in-app browser; a logged-in user's trusted portal page gets a fresh ticket.
// Reached from the study tiles only while its configuration switch is on. Main loop only.
#include <memory>

#include "foundation/BaseViewController.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

namespace ql {

class TestBrowser : public BaseViewController {
 public:
  static constexpr const char* kTitle = "访问url地址";
  static constexpr const char* kLoadingTitle = "加载中...";
  static constexpr const char* kBadAddressText = "请输入正确的url地址";
  static constexpr const char* kNoTicketText = "获取token失败！";

  std::string screenName() const override { return "TestBrowser"; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void goBtnClick();

  const std::shared_ptr<ui::TextField>& urlField() const { return urlField_; }
  const std::shared_ptr<ui::Button>& goButton() const { return goButton_; }

 private:
  std::shared_ptr<ui::TextField> urlField_;
  std::shared_ptr<ui::Button> goButton_;
};

}  // namespace ql
