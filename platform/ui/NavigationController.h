#pragma once
// The navigation stack: push, pop, pop to a screen or the root, set the stack (each animated or
// not), the navigation bar showing the top screen's item with the system back item, and the
// progress lines under the bar.
#include <vector>

#include "platform/loop/MainLoop.h"
#include "platform/ui/ViewController.h"

namespace ql::ui {

// The thin progress line under the navigation bar: indeterminate, or the 4-second line with an
// optional title that a call finishes.
struct NavigationProgress {
  bool running = false;
  std::optional<Color> tint;
  std::string title;
  double duration = 0;  // 0: indeterminate
};

class NavigationController : public ViewController {
 public:
  using Ptr = std::shared_ptr<NavigationController>;
  NavigationController() = default;
  static Ptr withRoot(const ViewController::Ptr& root);

  void push(const ViewController::Ptr& vc, bool animated);
  ViewController::Ptr pop(bool animated);
  std::vector<ViewController::Ptr> popTo(const ViewController::Ptr& vc, bool animated);
  std::vector<ViewController::Ptr> popToRoot(bool animated);
  void setViewControllers(std::vector<ViewController::Ptr> stack, bool animated);

  const std::vector<ViewController::Ptr>& viewControllers() const { return stack_; }
  ViewController::Ptr topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  // The top screen, or what it presents.
  ViewController::Ptr visibleViewController() const;

  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated);
  bool interactivePopEnabled = true;
  NavigationProgress progress;
  // Shows the progress line for 4 s (green, or the bar tint with a title); finish() ends it. A
  // second call starts the 4 s again: the first call's end no longer applies.
  void showProgress(const std::string& title = {});
  void finishProgress();

  // The user's tap on the system back item: an animated pop.
  bool tapBack();

  void loadView() override;
  void viewWillAppear(bool) override { showTop(); }
  void viewWillLayoutSubviews() override;
  std::vector<ViewController::Ptr> visibleChildren() const override;
  std::string screenName() const override { return "NavigationController"; }

 private:
  void adopt(const ViewController::Ptr& vc);
  void release(const ViewController::Ptr& vc);
  void showTop();
  void refreshBar();
  bool onScreen() const;
  void transitionTo(const ViewController::Ptr& from, const ViewController::Ptr& to,
                    std::vector<ViewController::Ptr> leaving, bool animated);

  std::vector<ViewController::Ptr> stack_;
  std::shared_ptr<NavigationBar> bar_;
  View::Ptr content_;
  bool barHidden_ = false;
  bool barChangeAnimated_ = false;
  platform::TimerPtr progressTimer_;
};

}  // namespace ql::ui
