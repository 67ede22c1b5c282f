/*
 * Implements two containers of child screens: a tab controller and a side deck. The tab
 * controller's view holds a content view for the selected child's view and a bar whose items are
 * copied from the children at each layout. Changing the selection, in code or by a tap that goes
 * through the delegate, swaps which child view sits in the content view, and runs a transition
 * when the controller is on screen. The side deck keeps a center child and an optional left child.
 * Opening inserts the left view under the others and adds a cover that closes the deck on tap;
 * closing removes both. Both containers call finishRunningTransitions before they change state.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/Gesture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideDeckController.h"
#include "platform/ui/Window.h"

namespace ql::ui {

// Builds one entry that joins the titles with "|", marks the selected tab with "*" and puts any
// badge in parentheses; for example, titles A and B, with B selected and badge 3, give
// "tabs=[A|B*(3)]".
void TabBar::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (!backgroundImage.empty()) out.push_back("background=" + backgroundImage);
  std::string tabs = "tabs=[";
  for (size_t i = 0; i < items.size(); ++i) {
    tabs += (i ? "|" : "") + items[i].title;
    if (i == selected) tabs += "*";
    if (!items[i].badgeValue.empty()) tabs += "(" + items[i].badgeValue + ")";
  }
  out.push_back(tabs + "]");
}

void TabBarController::loadView() {
  auto v = View::make(Screen::bounds());
  content_ = View::make(v->bounds());
  bar_ = std::make_shared<TabBar>();
  // content_ is added before the bar, so the bar is drawn above every child view placed inside
  // content_.
  v->addSubview(content_);
  v->addSubview(bar_);
  setView(v);
}

std::shared_ptr<TabBar> TabBarController::tabBar() {
  // Calls view() before returning, so the bar that loadView creates exists even when the view was
  // not loaded yet.
  view();
  return bar_;
}

bool TabBarController::onScreen() const {
  // Appearing counts as on screen as well as Appeared, so changes made during the appearance step
  // also run transitions.
  return appearanceState() == AppearanceState::Appeared ||
         appearanceState() == AppearanceState::Appearing;
}

void TabBarController::viewWillLayoutSubviews() {
  auto v = viewIfLoaded();
  if (!v) return;
  Rect b = v->bounds();
  content_->setFrame(b);
  // The bar is a strip of kTabBarHeight at the bottom; for a 320×480 view and a height of 49 its
  // frame is {0, 431, 320, 49}.
  bar_->setFrame({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
  // The items are rebuilt from the children on every layout, so a change to a child's tabBarItem
  // shows at the next layout.
  bar_->items.clear();
  for (auto& c : children_) bar_->items.push_back(c->tabBarItem());
  bar_->selected = selected_;
  // A pushed screen that hides the bottom bar hides it.
  bool hide = false;
  // The bar is hidden only when the selected child is a navigation controller with more than one
  // screen whose top screen sets hidesBottomBarWhenPushed; any other child shows it.
  if (auto sel = selectedViewController())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(sel))
      hide =
          nav->viewControllers().size() > 1 && nav->topViewController()->hidesBottomBarWhenPushed;
  bar_->setHidden(hide);
  // Only child views that currently sit in content_ are resized; unloaded or detached views are
  // left as they are.
  for (auto& c : children_)
    if (auto cv = c->viewIfLoaded())
      if (cv->superview() == content_) cv->setFrame(b);
}

void TabBarController::setViewControllers(std::vector<ViewController::Ptr> children) {
  // Old children lose their parent before the new ones are adopted. The selected index is kept
  // when it is still in range, else it falls back to 0; for example, index 3 with a new list of
  // two gives 0.
  finishRunningTransitions();
  auto old = selectedViewController();
  for (auto& c : children_) c->clearParent();
  children_ = std::move(children);
  for (auto& c : children_) c->setParent(self<ViewController>());
  if (selected_ >= children_.size()) selected_ = 0;
  auto now = selectedViewController();
  // A transition runs only when on screen and the selected child object has actually changed.
  if (onScreen() && old != now) {
    showSelected();
    runTransition({old}, {now}, false, {});
  }
  // The previous selection's view is detached even when off screen, so it cannot linger in
  // content_.
  if (old && old != now && old->viewIfLoaded()) old->viewIfLoaded()->removeFromSuperview();
  if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

void TabBarController::showSelected() {
  // Loads the selected child's view, removes every other child view from content_, adds the
  // selected one if it is missing, then lays out at once instead of waiting for the next pass.
  auto sel = selectedViewController();
  if (!sel || !content_) return;
  auto cv = sel->view();
  for (auto& c : children_)
    if (c != sel && c->viewIfLoaded() && c->viewIfLoaded()->superview() == content_)
      c->viewIfLoaded()->removeFromSuperview();
  if (cv->superview() != content_) content_->addSubview(cv);
  view()->setNeedsLayout();
  viewWillLayoutSubviews();
}

void TabBarController::setSelectedIndex(size_t index) {
  // An out-of-range or unchanged index is ignored. When off screen, only selected_ changes; the
  // view is attached later by viewWillAppear through showSelected.
  if (index >= children_.size() || index == selected_) return;
  finishRunningTransitions();
  auto old = selectedViewController();
  selected_ = index;
  auto now = selectedViewController();
  if (onScreen()) {
    // The new child's view is loaded before the transition; showSelected runs after it.
    now->view();
    runTransition({old}, {now}, false, {});
    showSelected();
  }
}

bool TabBarController::tapTab(size_t index) {
  if (index >= children_.size()) return false;
  // The weak delegate is locked once, so both calls reach the same object. didSelect also fires
  // when the tapped tab is already selected, because setSelectedIndex ignores that case silently.
  auto d = delegate_.lock();
  auto& target = *children_[index];
  if (d && !d->tabBarControllerShouldSelect(*this, target)) return false;
  setSelectedIndex(index);
  if (d) d->tabBarControllerDidSelect(*this, target);
  return true;
}

std::vector<ViewController::Ptr> TabBarController::visibleChildren() const {
  // Only the selected child counts as visible; the result is empty when there are no children.
  if (auto sel = selectedViewController()) return {sel};
  return {};
}

// ---- side deck

void SideDeckController::loadView() {
  // A plain screen-sized view; the child views are added later, by viewWillAppear and open.
  auto v = View::make(Screen::bounds());
  setView(v);
}

bool SideDeckController::onScreen() const {
  return appearanceState() == AppearanceState::Appeared ||
         appearanceState() == AppearanceState::Appearing;
}

void SideDeckController::setCenter(const ViewController::Ptr& vc) {
  // Setting the same pointer does nothing, and null clears the center. When on screen, the new
  // center is attached through viewWillAppear and transitioned in. The old center loses its parent
  // and its view in every case.
  auto old = center_;
  if (old == vc) return;
  center_ = vc;
  if (vc) vc->setParent(self<ViewController>());
  if (onScreen()) {
    viewWillAppear(false);
    runTransition({old}, {vc}, false, {});
  }
  if (old) {
    old->clearParent();
    if (old->viewIfLoaded()) old->viewIfLoaded()->removeFromSuperview();
  }
}

void SideDeckController::setLeft(const ViewController::Ptr& vc) {
  // The left child is adopted here, but its view is inserted only by open.
  left_ = vc;
  if (vc) vc->setParent(self<ViewController>());
}

void SideDeckController::viewWillAppear(bool) {
  // Loads the center's view if needed and attaches it to the deck's view.
  if (!center_) return;
  auto cv = center_->view();
  if (cv->superview() != view()) view()->addSubview(cv);
  viewWillLayoutSubviews();
}

void SideDeckController::viewWillLayoutSubviews() {
  auto v = viewIfLoaded();
  if (!v) return;
  // The left panel is sideWidth wide at x 0, and the center shifts right by sideWidth while open;
  // with sideWidth 260 and width 320, the center is {260, 0, 320, h} and the cover starts at x
  // 260.
  Rect b = v->bounds();
  if (left_ && left_->viewIfLoaded())
    left_->viewIfLoaded()->setFrame({0, 0, sideWidth, b.height()});
  if (center_ && center_->viewIfLoaded())
    center_->viewIfLoaded()->setFrame({open_ ? sideWidth : 0, 0, b.width(), b.height()});
  if (closeCover_) closeCover_->setFrame({sideWidth, 0, b.width(), b.height()});
}

std::vector<ViewController::Ptr> SideDeckController::visibleChildren() const {
  // The center comes first, then the left child, but only while open.
  std::vector<ViewController::Ptr> out;
  if (center_) out.push_back(center_);
  if (open_ && left_) out.push_back(left_);
  return out;
}

void SideDeckController::open(bool animated, std::function<void()> completion) {
  // Does nothing when already open or when there is no left child.
  if (open_ || !left_) return;
  finishRunningTransitions();
  open_ = true;
  auto v = view();
  auto lv = left_->view();
  // Inserting at index 0 puts the left view beneath the center.
  v->insertSubview(lv, 0);
  if (center_ && center_->viewIfLoaded()) center_->viewIfLoaded()->setUserInteractionEnabled(false);
  closeCover_ = View::make();
  auto tap = std::make_shared<TapGestureRecognizer>();
  // The action holds the deck weakly; the deck owns the cover, which owns the gesture, so a strong
  // capture would keep the deck alive.
  std::weak_ptr<SideDeckController> weak = self<SideDeckController>();
  tap->addAction([weak](GestureRecognizer&) {
    if (auto d = weak.lock()) d->close(true);
  });
  closeCover_->addGestureRecognizer(tap);
  v->addSubview(closeCover_);
  viewWillLayoutSubviews();
  // Off screen, the completion is called directly with no transition.
  if (onScreen())
    runTransition({}, {left_}, animated, completion);
  else if (completion)
    completion();
}

void SideDeckController::close(bool animated, std::function<void()> completion) {
  // Does nothing when closed. The cover goes first and the center's input is restored; layout then
  // moves the center back to x 0.
  if (!open_) return;
  finishRunningTransitions();
  open_ = false;
  if (closeCover_) closeCover_->removeFromSuperview();
  closeCover_.reset();
  if (center_ && center_->viewIfLoaded()) center_->viewIfLoaded()->setUserInteractionEnabled(true);
  viewWillLayoutSubviews();
  // A copy of left_ is captured, so done removes the view that was open even if setLeft replaces
  // the left child first.
  auto left = left_;
  auto done = [left, completion] {
    if (left && left->viewIfLoaded()) left->viewIfLoaded()->removeFromSuperview();
    if (completion) completion();
  };
  if (onScreen())
    runTransition({left_}, {}, animated, done);
  else
    done();
}

}  // namespace ql::ui
