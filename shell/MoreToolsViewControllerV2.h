#pragma once
// "更多工具": one section of module tiles for the user's role ("教师办公" for a teacher, by duty;
// "个人查询" for everyone else); a tap pops the tile and opens its module through a new
// dispatcher. Taps while an opening is under way are ignored.
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "portal/Module.h"
#include "shell/ModuleView.h"

namespace ql {

class MoreToolsViewControllerV2 : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "MoreToolsViewControllerV2"; }

  // The modules the role shows, in order.
  static std::vector<Module> modulesFor(const LoginedUser* user);
  void moduleTapped(int index);

  const std::vector<ModuleView::Ptr>& tiles() const { return tiles_; }
  const ui::View::Ptr& grid() const { return grid_; }
  const std::shared_ptr<ui::Label>& header() const { return header_; }
  bool isLoading() const { return isLoading_; }

  static constexpr const char* kPageName = "更多工具";

 private:
  std::vector<Module> modules_;
  std::vector<std::string> teacherModuleIds_, otherModuleIds_;
  std::vector<ModuleView::Ptr> tiles_;
  ui::View::Ptr grid_;
  std::shared_ptr<ui::Label> header_;
  bool isLoading_ = false;
};

}  // namespace ql
