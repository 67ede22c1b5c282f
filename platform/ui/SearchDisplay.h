#pragma once
// A search display: a search bar over a contents screen. Activating it hides the contents
// screen's navigation bar (the bar slides up to take its place), shows the bar's cancel button
// and a results table over the contents; ending it brings the navigation bar back, hides the
// cancel button, clears the text and removes the table. The bar's cancel button ends it,
// animated. Subclasses wrap `setActive` to change what the activation does around it.
#include <memory>

#include "platform/ui/SystemScreens.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ql::ui {

class SearchDisplayController : public SearchBarDelegate,
                                public std::enable_shared_from_this<SearchDisplayController> {
 public:
  // Makes a display over `bar` and `contents` and makes it the bar's delegate.
  template <class T = SearchDisplayController>
  static std::shared_ptr<T> make(std::shared_ptr<SearchBar> bar,
                                 std::shared_ptr<ViewController> contents) {
    auto d = std::make_shared<T>();
    d->attach(std::move(bar), std::move(contents));
    return d;
  }
  virtual ~SearchDisplayController() = default;

  const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
  std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
  // Made with the display; on the contents screen's view while active.
  const std::shared_ptr<TableView>& searchResultsTableView() const { return results_; }
  bool isActive() const { return active_; }
  // The activation change; the navigation bar follows with the given animation.
  virtual void setActive(bool active, bool animated);

  void searchBarCancelButtonClicked(SearchBar&) override { setActive(false, true); }

 private:
  void attach(std::shared_ptr<SearchBar> bar, std::shared_ptr<ViewController> contents);

  std::shared_ptr<SearchBar> searchBar_;
  std::weak_ptr<ViewController> contents_;
  std::shared_ptr<TableView> results_;
  bool active_ = false;
};

}  // namespace ql::ui
