#pragma once
// The kit's plain screen: a root view loaded on first access, the platform's life-cycle calls
// driven by the containers (navigation, tabs, presentation, side deck, window root), a title and
// navigation item, and its place among the containers. A screen never shown loads nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Bars.h"
#include "platform/ui/View.h"

namespace ql::ui {

class NavigationController;
class TabBarController;
class SideDeckController;

// How long an animated container transition takes on the loop's clock.
inline constexpr double kTransitionSeconds = 0.35;

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public Responder {
 public:
  using Ptr = std::shared_ptr<ViewController>;
  ViewController();
  ~ViewController() override;

  template <class T = ViewController, class... A>
  static std::shared_ptr<T> make(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
  }

  // The root view, loaded (loadView, then viewDidLoad) on first access.
  View::Ptr view();
  bool isViewLoaded() const { return view_ != nullptr; }
  View::Ptr viewIfLoaded() const { return view_; }

  // Life cycle; override in screens.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  // Runs in every layout pass of the root view (where screens place their views).
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual bool prefersStatusBarHidden() const { return false; }

  AppearanceState appearanceState() const { return appearance_; }
  bool isVisible() const { return appearance_ == AppearanceState::Appeared; }

  const std::string& title() const { return title_; }
  // Also the navigation item's and the tab item's title, as on the platform.
  void setTitle(const std::string& t);
  NavigationItem& navigationItem() { return navigationItem_; }
  TabBarItem& tabBarItem() { return tabBarItem_; }
  // Content runs under the bars (true) or starts below the navigation bar (false).
  bool extendedLayout = true;
  bool hidesBottomBarWhenPushed = false;

  // Place among containers.
  Ptr parentViewController() const { return parent_.lock(); }
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;
  std::shared_ptr<SideDeckController> sideDeckController() const;
  Ptr presentingViewController() const { return presenting_.lock(); }
  Ptr presentedViewController() const { return presented_; }

  // Modal presentation. A presenter that already presents (or is busy) refuses, with an ERROR
  // line; the completion runs after the did-calls.
  void present(const Ptr& vc, bool animated, std::function<void()> completion = {});
  // Dismisses what this screen presents, or, if it presents nothing, itself.
  void dismiss(bool animated, std::function<void()> completion = {});

  // Appearance forwarding, used by the containers.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  virtual std::vector<Ptr> visibleChildren() const { return {}; }
  // The name describe shows.
  virtual std::string screenName() const { return "ViewController"; }

  std::shared_ptr<Window> responderWindow() const override;
  // Screens alive now (destruction is observable).
  static int liveCount();
  // Finishes every running container transition at once.
  static void finishRunningTransitions();

 protected:
  std::shared_ptr<Responder> naturalNextResponder() const override;
  void setView(View::Ptr v) { view_ = std::move(v); }
  void setParent(const Ptr& parent) { parent_ = parent; }
  void clearParent() { parent_.reset(); }
  // Runs will-calls now and the did-calls (then `done`) after kTransitionSeconds when animated,
  // else at once.
  static void runTransition(std::vector<Ptr> disappearing, std::vector<Ptr> appearing,
                            bool animated, std::function<void()> done);
  friend class NavigationController;
  friend class TabBarController;
  friend class SideDeckController;
  friend class Window;

 private:
  View::Ptr view_;
  std::string title_;
  NavigationItem navigationItem_;
  TabBarItem tabBarItem_;
  std::weak_ptr<ViewController> parent_;
  std::weak_ptr<ViewController> presenting_;
  Ptr presented_;
  AppearanceState appearance_ = AppearanceState::Disappeared;
  bool appearanceAnimated_ = false;
  bool loading_ = false;
};

}  // namespace ql::ui
