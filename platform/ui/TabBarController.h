#pragma once
// The tab frame: child screens, their tab items on a 49-point bar, the selected index set in code
// (no delegate) or by a user's tap (through the delegate).
#include <vector>

#include "platform/ui/ViewController.h"

namespace ql::ui {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool tabBarControllerShouldSelect(TabBarController&, ViewController&) { return true; }
  virtual void tabBarControllerDidSelect(TabBarController&, ViewController&) {}
};

class TabBar : public View {
 public:
  std::optional<Color> barTintColor;
  std::optional<Color> tintColor;
  std::string backgroundImage;
  std::string shadowImage;
  std::vector<TabBarItem> items;  // copied from the children at each layout
  size_t selected = 0;
  std::string className() const override { return "TabBar"; }
  void describeProperties(std::vector<std::string>& out) const override;
};

class TabBarController : public ViewController {
 public:
  using Ptr = std::shared_ptr<TabBarController>;

  void setViewControllers(std::vector<ViewController::Ptr> children);
  const std::vector<ViewController::Ptr>& viewControllers() const { return children_; }
  size_t selectedIndex() const { return selected_; }
  ViewController::Ptr selectedViewController() const {
    return selected_ < children_.size() ? children_[selected_] : nullptr;
  }
  // In code: no delegate call.
  void setSelectedIndex(size_t index);
  // A user's tap on a tab: asks and tells the delegate.
  bool tapTab(size_t index);
  void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& d) { delegate_ = d; }
  std::shared_ptr<TabBar> tabBar();

  void loadView() override;
  void viewWillAppear(bool) override { showSelected(); }
  void viewWillLayoutSubviews() override;
  std::vector<ViewController::Ptr> visibleChildren() const override;
  std::string screenName() const override { return "TabBarController"; }

 private:
  void showSelected();
  bool onScreen() const;
  std::vector<ViewController::Ptr> children_;
  size_t selected_ = 0;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
  std::shared_ptr<TabBar> bar_;
  View::Ptr content_;
};

}  // namespace ql::ui
