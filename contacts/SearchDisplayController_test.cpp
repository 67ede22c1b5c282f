/*
 * Compares the override with the kit's own search display, on a screen pushed onto the fixture's
 * navigation stack. The reported system version is set to choose the status-bar path.
 */
#include "contacts/SearchDisplayController.h"

#include "platform/device/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class SearchDisplayControllerTest : public test::ScreenFixture {
 protected:
  std::shared_ptr<ui::ViewController> openContents() {
    return openOnStack(std::make_shared<ui::ViewController>());
  }
  static std::shared_ptr<ui::SearchBar> bar() {
    return std::make_shared<ui::SearchBar>(ui::Rect{0, 0, 320, 44});
  }
};

TEST_F(SearchDisplayControllerTest, BothBarsStayVisibleWhenASearchStartsAndEnds) {
  // The same steps run under one version that touches the status bar and one that does not. The
  // search starts with the cancel button and the results table in the contents view, the user's
  // cancel ends it, and neither bar is hidden at any check.
  for (const char* version : {"9.0", "6.1"}) {
    platform::Device::current().systemVersion = version;
    auto contents = openContents();
    auto display = ui::SearchDisplayController::make<SearchDisplayController>(bar(), contents);
    display->setActive(true, true);
    EXPECT_TRUE(display->isActive());
    EXPECT_FALSE(nav->isNavigationBarHidden()) << version;
    EXPECT_FALSE(ui::StatusBar::shared().isHidden()) << version;
    EXPECT_TRUE(display->searchBar()->showsCancelButton);
    EXPECT_EQ(display->searchResultsTableView()->superview(), contents->view());
    display->searchBar()->userCancel();  // the cancel button ends the search
    EXPECT_FALSE(display->isActive());
    EXPECT_FALSE(nav->isNavigationBarHidden()) << version;
    EXPECT_FALSE(ui::StatusBar::shared().isHidden()) << version;
    EXPECT_FALSE(display->searchResultsTableView()->superview());
  }
  // On 6.x the status bar is left as it is.
  ui::StatusBar::shared().setHidden(true);
  auto display = ui::SearchDisplayController::make<SearchDisplayController>(bar(), openContents());
  display->setActive(true, false);
  // The loop left the version at 6.1, so the override neither hides nor reshows the status bar.
  EXPECT_TRUE(ui::StatusBar::shared().isHidden());
  // Restores the shared status bar for later tests.
  ui::StatusBar::shared().setHidden(false);
}

TEST_F(SearchDisplayControllerTest, TheKitsOwnDisplayHidesTheNavigationBarWhileActive) {
  // Without the override, the navigation bar stays hidden while the search is active, which is
  // what the override undoes. Ending the search clears its text.
  auto display = ui::SearchDisplayController::make(bar(), openContents());
  display->setActive(true, false);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  display->setActive(false, false);
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_TRUE(display->searchBar()->text.empty());
}

}  // namespace
}  // namespace ql
