/*
 * Keeps a stack of child screens and shows the top one's view inside a content view under a
 * navigation bar. Push, pop, popTo, popToRoot and setViewControllers each first finish any running
 * transition. They then edit stack_, adopt the screens that stay, and pass the old and new top to
 * transitionTo. transitionTo either finishes at once or loads the new top into content_ and runs a
 * transition. Its completion removes the old top's view and releases screens that left the stack.
 * The bar gets the top screen's item and the back item through closures over a weak pointer, and
 * showProgress and finishProgress share one timer that ends the progress line.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Window.h"

namespace ql::ui {

NavigationController::Ptr NavigationController::withRoot(const ViewController::Ptr& root) {
  auto nav = std::make_shared<NavigationController>();
  // Not yet on screen, so transitionTo finishes at once and the root's view stays unloaded until
  // the controller is shown.
  if (root) nav->setViewControllers({root}, false);
  return nav;
}

void NavigationController::loadView() {
  auto v = View::make(Screen::bounds());
  content_ = View::make(v->bounds());
  bar_ = std::make_shared<NavigationBar>();
  // The bar lives in this controller's view, so its closures hold the controller weakly; once the
  // controller is gone they yield no item.
  std::weak_ptr<NavigationController> weak = self<NavigationController>();
  bar_->itemSource = [weak]() -> NavigationItem* {
    auto nav = weak.lock();
    return nav && nav->topViewController() ? &nav->topViewController()->navigationItem() : nullptr;
  };
  bar_->backSource = [weak]() -> BarButtonItem::Ptr {
    auto nav = weak.lock();
    if (!nav || nav->stack_.size() < 2) return nullptr;
    auto& item = nav->stack_.back()->navigationItem();
    // The top screen hiding the back button, or bringing its own left items, suppresses the system
    // back item.
    if (item.hidesBackButton || !item.leftItems.empty()) return nullptr;
    auto& prev = *nav->stack_[nav->stack_.size() - 2];
    if (prev.navigationItem().backBarButtonItem) return prev.navigationItem().backBarButtonItem;
    // Without a custom back item, the previous screen's title names it, with fixed text when that
    // title is empty; each call builds a new item whose action pops animated.
    auto back = BarButtonItem::withTitle(prev.title().empty() ? "返回" : prev.title());
    back->setAction([weak] {
      if (auto n = weak.lock()) n->pop(true);
    });
    return back;
  };
  bar_->setHidden(barHidden_);
  v->addSubview(content_);
  v->addSubview(bar_);
  setView(v);
}

void NavigationController::viewWillLayoutSubviews() {
  auto v = viewIfLoaded();
  if (!v) return;
  Rect b = v->bounds();
  // The bar sits just under the status bar, e.g. a status bar of 20 on a 375-wide screen gives the
  // frame (0,20,375,44) the describe test expects.
  double top = StatusBar::shared().height();
  bar_->setFrame({0, top, b.width(), kNavigationBarHeight});
  content_->setFrame(b);
  for (auto& vc : stack_) {
    auto cv = vc->viewIfLoaded();
    // Only loaded child views that still sit in content_ are placed; views moved elsewhere are
    // left alone.
    if (!cv || cv->superview() != content_) continue;
    // Extended-layout screens, or every screen while the bar is hidden, fill the bounds; others
    // start under the bar, e.g. top 20 plus bar 44 gives y 64 and height b.height() - 64.
    if (vc->extendedLayout || barHidden_) {
      cv->setFrame(b);
    } else {
      double y = top + kNavigationBarHeight;
      cv->setFrame({0, y, b.width(), b.height() - y});
    }
  }
}

std::vector<ViewController::Ptr> NavigationController::visibleChildren() const {
  // Only the top screen counts as a visible child; screens below it do not.
  if (stack_.empty()) return {};
  return {stack_.back()};
}

ViewController::Ptr NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (!top) return nullptr;
  // Follows the presentation chain to its end, so a modal presented from a modal is the one
  // returned.
  auto p = top;
  while (p->presentedViewController()) p = p->presentedViewController();
  return p;
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  // view() forces loadView, so bar_ exists before it is returned.
  view();
  return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  barHidden_ = hidden;
  barChangeAnimated_ = animated;
  // Before the view loads bar_ is null; loadView then applies barHidden_.
  if (bar_) bar_->setHidden(hidden);
  if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

bool NavigationController::onScreen() const {
  // Appearing counts as on screen, so stack changes made while appearing still load and
  // transition.
  return appearanceState() == AppearanceState::Appeared ||
         appearanceState() == AppearanceState::Appearing;
}

void NavigationController::adopt(const ViewController::Ptr& vc) {
  vc->setParent(self<ViewController>());
}

void NavigationController::release(const ViewController::Ptr& vc) {
  // A screen that is still on the stack, e.g. kept by setViewControllers, is not released.
  if (std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
  // The parent is cleared only when it is this controller, so a screen adopted elsewhere keeps its
  // parent.
  if (vc->parentViewController().get() == this) vc->clearParent();
  if (auto cv = vc->viewIfLoaded())
    if (content_ && cv->superview() == content_) cv->removeFromSuperview();
}

void NavigationController::showTop() {
  auto top = topViewController();
  if (!top || !content_) return;
  // view() loads the top screen's view if it is not loaded yet.
  auto cv = top->view();
  if (cv->superview() != content_) content_->addSubview(cv);
  view()->setNeedsLayout();
  // Running the layout directly places the new view now, before the transition starts, instead of
  // waiting for the next layout pass.
  viewWillLayoutSubviews();
}

void NavigationController::transitionTo(const ViewController::Ptr& from,
                                        const ViewController::Ptr& to,
                                        std::vector<ViewController::Ptr> leaving, bool animated) {
  // A departing top that is off the stack and not yet listed is added, so it is released when the
  // transition ends.
  if (from && std::find(leaving.begin(), leaving.end(), from) == leaving.end() &&
      std::find(stack_.begin(), stack_.end(), from) == stack_.end())
    leaving.push_back(from);
  std::weak_ptr<NavigationController> weak = self<NavigationController>();
  // from and leaving are captured by value and stay alive until the completion runs; the weak
  // pointer lets a destroyed controller skip the cleanup.
  auto done = [weak, from, leaving] {
    auto nav = weak.lock();
    if (!nav) return;
    // from's view is removed only if from is no longer on top, so a setViewControllers that keeps
    // the same top leaves its view in place.
    if (from && from != nav->topViewController())
      if (auto fv = from->viewIfLoaded())
        if (fv->superview() == nav->content_) fv->removeFromSuperview();
    for (auto& l : leaving) nav->release(l);
  };
  // Same screen before and after: no appearance calls, only the cleanup.
  if (from == to) {
    done();
    return;
  }
  // Off screen or unloaded, stack changes apply silently; the never-shown test expects no load
  // calls at all.
  if (!onScreen() || !isViewLoaded()) {
    done();
    return;
  }
  if (to) showTop();
  // The tests show the did-calls, and the destruction of released screens, only once this
  // completion runs at the end of the transition.
  runTransition({from}, {to}, animated, done);
}

void NavigationController::push(const ViewController::Ptr& vc, bool animated) {
  // Finishing the running transition first lets its did-calls run before the stack changes; the
  // test logs A.didDisappear and B.didAppear before C.load.
  finishRunningTransitions();
  if (!vc || vc.get() == this) return;
  // Refused: a screen already on this stack, one with any parent, or one presented by another
  // screen.
  if (std::find(stack_.begin(), stack_.end(), vc) != stack_.end() || vc->parentViewController() ||
      vc->presentingViewController()) {
    QL_LOGE("refused: {} is already on a stack", vc->screenName());
    return;
  }
  auto from = topViewController();
  // On screen, the new view loads before any will-call, which is why "B.load" comes first in the
  // log.
  if (onScreen()) vc->view();  // the new screen loads before any appearance call
  stack_.push_back(vc);
  adopt(vc);
  transitionTo(from, vc, {}, animated);
}

ViewController::Ptr NavigationController::pop(bool animated) {
  finishRunningTransitions();
  // The root is never popped; with one screen or none this returns nullptr.
  if (stack_.size() < 2) return nullptr;
  auto popped = stack_.back();
  stack_.pop_back();
  // popped is both from and leaving, so it is released at the end; the returned pointer may still
  // keep it alive.
  transitionTo(popped, topViewController(), {popped}, animated);
  return popped;
}

std::vector<ViewController::Ptr> NavigationController::popTo(const ViewController::Ptr& vc,
                                                             bool animated) {
  finishRunningTransitions();
  auto it = std::find(stack_.begin(), stack_.end(), vc);
  if (it == stack_.end()) {
    QL_LOGE("refused: {} is not on this stack", vc ? vc->screenName() : "none");
    return {};
  }
  // The screens above vc, bottom to top, e.g. stack A,B,C and popTo(A) give {B,C}.
  std::vector<ViewController::Ptr> popped(it + 1, stack_.end());
  // vc already on top: nothing changes and no transition runs.
  if (popped.empty()) return {};
  auto from = topViewController();
  stack_.erase(it + 1, stack_.end());
  // Only the old top and vc get appearance calls; middle screens are released silently in the
  // completion.
  transitionTo(from, vc, popped, animated);
  return popped;
}

std::vector<ViewController::Ptr> NavigationController::popToRoot(bool animated) {
  if (stack_.empty()) return {};
  return popTo(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<ViewController::Ptr> stack,
                                              bool animated) {
  finishRunningTransitions();
  std::vector<ViewController::Ptr> accepted;
  for (auto& vc : stack) {
    bool dup = std::find(accepted.begin(), accepted.end(), vc) != accepted.end();
    bool elsewhere = vc && vc->parentViewController() && vc->parentViewController().get() != this;
    // Null entries, repeats, screens with another parent, and this controller itself are dropped
    // with a log; screens already under this controller pass.
    if (!vc || dup || elsewhere || vc.get() == this) {
      QL_LOGE("refused: {} is already on a stack", vc ? vc->screenName() : "none");
      continue;
    }
    accepted.push_back(vc);
  }
  auto from = topViewController();
  std::vector<ViewController::Ptr> leaving;
  for (auto& old : stack_)
    if (std::find(accepted.begin(), accepted.end(), old) == accepted.end()) leaving.push_back(old);
  stack_ = std::move(accepted);
  for (auto& vc : stack_) adopt(vc);
  auto to = topViewController();
  // Only the new top loads, so the set-stack case logs D.load but no C.load.
  if (onScreen() && to) to->view();
  transitionTo(from, to, leaving, animated);
}

bool NavigationController::tapBack() {
  auto back = bar_ ? bar_->backItem() : nullptr;
  // Refused when there is no back item or the bar is hidden.
  if (!back || (bar_ && bar_->isHidden())) return false;
  back->tap();
  return true;
}

void NavigationController::showProgress(const std::string& title) {
  progress.running = true;
  progress.title = title;
  progress.duration = 4;
  // No title gives a green line; with a title, the bar's tint or none.
  progress.tint = title.empty() ? Color::rgb255(76, 217, 100)
                                : (bar_ && bar_->tintColor ? bar_->tintColor : std::nullopt);
  std::weak_ptr<NavigationController> weak = self<NavigationController>();
  // Invalidating the earlier timer keeps it from ending the new line, e.g. calls at 0 s and 3 s
  // end the line at 7 s, not 4 s.
  if (progressTimer_) progressTimer_->invalidate();
  progressTimer_ = platform::MainLoop::main().schedule(4, false, [weak](platform::Timer&) {
    if (auto nav = weak.lock()) nav->progress.running = false;
  });
}

void NavigationController::finishProgress() {
  // Dropping the timer means a later line cannot be cut short by it.
  if (progressTimer_) progressTimer_->invalidate();
  progressTimer_.reset();
  progress.running = false;
}

}  // namespace ql::ui
