// The demo's home-blocks step, for the user left logged in by the steps before: the column blocks
// under the tiles as the home page shows them, then "查看更多 >>" to the hot-topics list (the
// peer's 20 topics, page by page) and "更多" to the exclusive-features page. Every wait is on a
// real condition with a limit.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "app/Commands.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "portal/Activity1422ViewController.h"
#include "portal/HotPostViewController.h"
#include "portal/SchoolViewControllerV2.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

// Limit on each wait in this step; a condition not met within five seconds fails the step.
constexpr auto kStepLimit = std::chrono::seconds(5);

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "home blocks", what);
}

// Title of the first button nested in the block's first subview; returns "-" when the block is
// null, either level has no subviews, or that view is not a button.
std::string blockTitle(const ui::View::Ptr& block) {
  if (!block || block->subviews().empty() || block->subviews()[0]->subviews().empty()) return "-";
  auto button = std::dynamic_pointer_cast<ui::Button>(block->subviews()[0]->subviews()[0]);
  return button ? button->currentTitle() : "-";
}

// Simulates a tap by firing the view's first gesture recogniser as Ended at point (1,1); false for
// a null view, one without recognisers, or when fire refuses.
bool tapRecogniser(const ui::View::Ptr& view) {
  return view && !view->gestureRecognizers().empty() &&
         view->gestureRecognizers().front()->fire(ui::GestureState::Ended, {1, 1});
}

// Checks login and the home page, prints the blocks, then opens the hot-topics list and the
// features page in turn, returning to the home page after each.
bool run(std::ostream& out) {
  if (!LoginedUser::isLogined()) return fail(out, "no logged-in user");
  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  if (main->viewControllers().empty()) return fail(out, "no main frame");
  auto page = std::dynamic_pointer_cast<SchoolViewControllerV2>(main->viewControllers().front());
  if (!page || !page->jyztcView) return fail(out, "no home blocks");

  out << "\n== home blocks ==\n";
  // The 今日关注 list is optional; its absence only skips this line.
  if (page->jrgzArray) {
    out << "今日关注 (" << page->jrgzArray->size() << "):";
    for (const auto& item : *page->jrgzArray) out << " " << item.title.value_or("");
    out << "\n";
  }
  const struct {
    const char* name;
    ui::View::Ptr view;
  } blocks[] = {{"同步预习", page->tbyxView},
                {"随堂测试", page->stcsView},
                {"分级阅读", page->fjydView},
                {"独家策划", page->zthdView}};
  // A missing block is reported as "none" and does not fail the step.
  for (const auto& b : blocks) {
    if (!b.view) {
      out << b.name << ": none\n";
      continue;
    }
    out << b.name << ": title " << blockTitle(b.view) << " at " << b.view->frame().y() << "\n";
  }
  out << "direct link at " << page->jyztcView->frame().y() << "\n";

  if (!page->jrgzMoreLabel || !tapRecogniser(page->jrgzMoreLabel)) {
    return fail(out, "\"查看更多 >>\" cannot be tapped");
  }
  // Reassigned on every poll, so after a successful wait it holds the controller that met the
  // condition.
  std::shared_ptr<HotPostViewController> hot;
  if (!waitFor(
          [&] {
            hot = std::dynamic_pointer_cast<HotPostViewController>(nav->topViewController());
            return hot && hot->columnArray() && !hot->columnArray()->empty() && !hot->loading();
          },
          kStepLimit)) {
    return fail(out, "the hot topics did not load");
  }
  // Pulling the table footer asks for the next page.
  ui::driver::pullFooter(hot->hotPostTable);
  // The step counts more than 15 topics, with loading finished, as the second page having arrived.
  if (!waitFor([&] { return !hot->loading() && hot->columnArray()->size() > 15; }, kStepLimit)) {
    return fail(out, "the second page of hot topics did not load");
  }
  out << "\nhot topics listed: " << hot->columnArray()->size()
      << " (pages asked: " << hot->pageIndex() << ")\n";
  printScreen(out, "今日关注");
  // Pops without animation so the home page is on top again before "更多" is tapped.
  nav->pop(false);

  // "更多" is the second subview of the first subview of zthdView; if zthdView or that second
  // subview is missing, more stays null and the step fails below.
  auto bar = page->zthdView ? page->zthdView->subviews().at(0) : nullptr;
  auto more = bar && bar->subviews().size() > 1
                  ? std::dynamic_pointer_cast<ui::Control>(bar->subviews()[1])
                  : nullptr;
  // The user scrolls down to the block first.
  page->root()->setContentOffset({0, 700});
  // Press then release; the chain stops at the first call that returns false.
  if (!more || !ui::driver::press(more) || !ui::driver::release(more)) {
    return fail(out, "\"更多\" cannot be tapped");
  }
  std::shared_ptr<Activity1422ViewController> features;
  if (!waitFor(
          [&] {
            features =
                std::dynamic_pointer_cast<Activity1422ViewController>(nav->topViewController());
            return features != nullptr;
          },
          kStepLimit)) {
    return fail(out, "the exclusive-features page did not open");
  }
  // The result is ignored, so the count below is printed even if the list did not grow.
  waitFor([&] { return features->dataList4City().size() > 1; }, kStepLimit);
  out << "\nexclusive features shown: " << features->dataList4City().size() - 1 << "\n";
  printScreen(out, "独家策划");
  nav->pop(false);
  return true;
}

}  // namespace

// The peer is not used; returns 0 when the step succeeds and 1 when it fails.
int demoHomeBlocks(peer::Peer&, std::ostream& out) { return run(out) ? 0 : 1; }

}  // namespace ql::app
