#pragma once
// The version page "版本信息": the configured application version and the fixed notes of what is
// new in it. Nothing is loaded.
#include <memory>

#include "foundation/BaseViewController.h"

namespace ql {

class VersionInfoControllerLayout;

class VersionInfoController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "VersionInfoController"; }

  const std::shared_ptr<VersionInfoControllerLayout>& layout() const { return layout_; }

  static constexpr const char* kPageName = "版本信息";

 private:
  std::shared_ptr<VersionInfoControllerLayout> layout_;
};

}  // namespace ql
