/*
 * Ties a search bar to a contents screen. attach wires the bar's delegate and builds the results
 * table, and setActive moves the navigation bar, the cancel button and the table between the two
 * states.
 */
#include "platform/ui/SearchDisplay.h"

#include "platform/ui/NavigationController.h"

namespace ql::ui {

void SearchDisplayController::attach(std::shared_ptr<SearchBar> bar,
                                     std::shared_ptr<ViewController> contents) {
  searchBar_ = std::move(bar);
  contents_ = contents;
  // shared_from_this needs the display to be owned by a shared_ptr already, which make ensures.
  if (searchBar_) searchBar_->setDelegate(shared_from_this());
  results_ = std::make_shared<TableView>(Rect{}, TableView::Style::Plain);
}

void SearchDisplayController::setActive(bool active, bool animated) {
  if (active == active_) return;
  active_ = active;
  auto contents = contents_.lock();
  if (contents) {
    if (auto nav = contents->navigationController()) nav->setNavigationBarHidden(active, animated);
  }
  if (searchBar_) {
    searchBar_->setShowsCancelButton(active);
    if (!active) searchBar_->text.clear();
  }
  if (active && contents) {
    auto view = contents->view();
    const double top = searchBar_ ? searchBar_->frame().maxY() : 0;
    // The table spans from the bar's bottom to the view's bottom. Bar maxY 44 in a 568-high view
    // gives y 44 and height 524.
    results_->setFrame(Rect{0, top, view->width(), view->height() - top});
    view->addSubview(results_);
  } else {
    results_->removeFromSuperview();
  }
}

}  // namespace ql::ui
