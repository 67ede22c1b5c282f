/*
 * Runs each screen's life cycle: the root view loads on first access, appearance calls pass down
 * through visible children, and container transitions deliver will-calls at once and did-calls
 * either at once or after a main-loop timer. Animated transitions wait in a file-wide list keyed
 * by rising ids. Finishing one removes it, stops its timer and runs its did-calls. Present and
 * dismiss first finish every waiting transition, so a new one never overlaps an old one.
 * Presenting adds the presented view to the window and hides the presenter when done; dismissing
 * unhides the presenter first and removes the presented view at the end.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideDeckController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ql::ui {

namespace {
// Constructed minus destroyed controllers, read by liveCount.
int live = 0;

// An animated transition waiting for its timer; finish runs the did-calls and then the caller's
// done callback.
struct PendingTransition {
  uint64_t id;
  std::function<void()> finish;
  platform::TimerPtr timer;
};
std::vector<PendingTransition>& pending() {
  static std::vector<PendingTransition> p;
  return p;
}
// Ids start at 1 and only grow, so a timer firing after its entry was finished early finds no
// match.
uint64_t nextTransition = 1;

// The entry is moved out and erased before finish runs, so a finish that queues another transition
// cannot disturb this lookup or run this one twice. An id already finished is a no-op.
void finishTransition(uint64_t id) {
  auto& p = pending();
  auto it = std::find_if(p.begin(), p.end(), [&](const auto& t) { return t.id == id; });
  if (it == p.end()) return;
  auto t = std::move(*it);
  p.erase(it);
  // Stops the timer from firing later when the transition is finished early.
  if (t.timer) t.timer->invalidate();
  t.finish();
}
}  // namespace

ViewController::ViewController() { ++live; }
ViewController::~ViewController() { --live; }
int ViewController::liveCount() { return live; }

View::Ptr ViewController::view() {
  // loading_ makes a view() call made during loadView return whatever view_ holds so far instead
  // of loading again.
  if (!view_ && !loading_) {
    loading_ = true;
    loadView();
    // A loadView override that sets no view still gets a screen-sized view, without the white
    // background the default loadView gives.
    if (!view_) view_ = View::make(Screen::bounds());
    view_->setViewController(self<ViewController>());
    // Weak capture: the controller owns the view, which owns the handler, so a strong capture
    // would keep all three alive.
    std::weak_ptr<ViewController> weak = self<ViewController>();
    view_->setLayoutHandler([weak](View&) {
      if (auto vc = weak.lock()) {
        vc->viewWillLayoutSubviews();
        vc->viewDidLayoutSubviews();
      }
    });
    // Cleared before viewDidLoad, so view() called from viewDidLoad returns the loaded view.
    loading_ = false;
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  view_ = View::make(Screen::bounds());
  view_->setBackgroundColor(Color::white());
}

void ViewController::setTitle(const std::string& t) {
  title_ = t;
  navigationItem_.title = t;
  tabBarItem_.title = t;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // Walks up the weakly held parents and returns the nearest navigation ancestor; a freed parent
  // ends the walk.
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
  return nullptr;
}

std::shared_ptr<SideDeckController> ViewController::sideDeckController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto deck = std::dynamic_pointer_cast<SideDeckController>(p)) return deck;
  return nullptr;
}

std::shared_ptr<Window> ViewController::responderWindow() const {
  return view_ ? view_->window() : nullptr;
}

// A screen's next responder is its root view's superview, such as the window or a container's
// view.
std::shared_ptr<Responder> ViewController::naturalNextResponder() const {
  if (view_) return view_->superview();
  return nullptr;
}

// ---- appearance

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // A repeated appearing call while Appearing or Appeared does nothing and is not forwarded to
  // children.
  if (appearing) {
    if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing)
      return;
    view();
    appearance_ = AppearanceState::Appearing;
    appearanceAnimated_ = animated;
    // Only a parentless screen changes the status bar, and only when its preference differs from
    // the current state.
    if (prefersStatusBarHidden() != StatusBar::shared().isHidden() && !parent_.lock())
      StatusBar::shared().setHidden(prefersStatusBarHidden(), animated);
    viewWillAppear(animated);
  } else {
    if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing)
      return;
    appearance_ = AppearanceState::Disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  // Children get their will-calls after the parent's.
  for (auto& c : visibleChildren()) c->beginAppearanceTransition(appearing, animated);
}

// Acts only mid-transition, so a second end call is harmless; the did-call reuses the animated
// flag stored by begin.
void ViewController::endAppearanceTransition() {
  if (appearance_ == AppearanceState::Appearing) {
    appearance_ = AppearanceState::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == AppearanceState::Disappearing) {
    appearance_ = AppearanceState::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  for (auto& c : visibleChildren()) c->endAppearanceTransition();
}

// Null entries are skipped, so callers can pass a missing old or new screen.
void ViewController::runTransition(std::vector<Ptr> disappearing, std::vector<Ptr> appearing,
                                   bool animated, std::function<void()> done) {
  for (auto& d : disappearing)
    if (d) d->beginAppearanceTransition(false, animated);
  for (auto& a : appearing)
    if (a) a->beginAppearanceTransition(true, animated);
  // Copies of the screen lists keep those screens alive until the did-calls run.
  auto finish = [disappearing, appearing, done = std::move(done)] {
    for (auto& d : disappearing)
      if (d) d->endAppearanceTransition();
    for (auto& a : appearing)
      if (a) a->endAppearanceTransition();
    if (done) done();
  };
  if (!animated) {
    finish();
    return;
  }
  // Example: the will-calls have already run; the did-calls run 0.35 s later on the main loop
  // unless finishRunningTransitions comes first.
  uint64_t id = nextTransition++;
  auto timer = platform::MainLoop::main().schedule(
      kTransitionSeconds, false, [id](platform::Timer&) { finishTransition(id); });
  pending().push_back({id, std::move(finish), timer});
}

// Each pass erases the front entry; entries queued by a finish are finished too.
void ViewController::finishRunningTransitions() {
  while (!pending().empty()) finishTransition(pending().front().id);
}

// ---- presentation

void ViewController::present(const Ptr& vc, bool animated, std::function<void()> completion) {
  // Settles presented_ and hidden state before the checks below read them.
  finishRunningTransitions();
  // The presentation belongs to the outermost container.
  Ptr presenter = self<ViewController>();
  while (auto p = presenter->parentViewController()) presenter = p;
  // A null screen, or the presenter itself, is refused without a log line.
  if (!vc || vc == presenter) return;
  if (presenter->presented_) {
    QL_LOGE("refused: {} already presents {}", presenter->screenName(),
            presenter->presented_->screenName());
    return;
  }
  // A screen already presented or embedded in a container is refused.
  if (vc->presenting_.lock() || vc->parentViewController()) {
    QL_LOGE("refused: {} is already shown elsewhere", vc->screenName());
    return;
  }
  auto window = presenter->view()->window();
  if (!window) {
    QL_LOGE("refused: {} is not in a window", presenter->screenName());
    return;
  }
  // Links are set before the presented view loads, so its viewDidLoad already sees its presenter.
  presenter->presented_ = vc;
  vc->presenting_ = presenter;
  auto v = vc->view();
  // The presented view fills the window and is added above the window's other subviews.
  v->setFrame(window->bounds());
  window->addSubview(v);
  std::weak_ptr<ViewController> weakPresenter = presenter;
  // The presenter is hidden only if it still presents something when the did-calls run.
  runTransition({presenter}, {vc}, animated, [weakPresenter, completion] {
    if (auto p = weakPresenter.lock())
      if (p->view_ && p->presented_) p->view_->setHidden(true);
    if (completion) completion();
  });
}

// Walks this screen and its parents: the first one that presents something becomes the presenter;
// otherwise the first one presented by another makes that other the presenter. Example: a child of
// a presented navigation controller has neither link, but its parent has presenting_, so that
// presenter dismisses the whole stack.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
  finishRunningTransitions();
  Ptr self = this->self<ViewController>();
  Ptr presenter;
  for (Ptr p = self; p && !presenter; p = p->parentViewController()) {
    if (p->presented_)
      presenter = p;
    else if (auto up = p->presenting_.lock())
      presenter = up;
  }
  if (!presenter || !presenter->presented_) return;
  Ptr presented = presenter->presented_;
  // Unhidden before the transition so the presenter's view shows beneath while the presented view
  // leaves.
  if (presenter->view_) presenter->view_->setHidden(false);
  // The links are cleared only in finish, so presentedViewController still reports the screen
  // until the did-calls run.
  runTransition({presented}, {presenter}, animated, [presenter, presented, completion] {
    if (presented->view_) presented->view_->removeFromSuperview();
    presenter->presented_.reset();
    presented->presenting_.reset();
    if (completion) completion();
  });
}

}  // namespace ql::ui
