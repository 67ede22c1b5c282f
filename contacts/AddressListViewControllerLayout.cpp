/*
 * Builds the address list's views from the contacts layout with no contacts screen, keeps its
 * search field, strip, table and tip, and centres the tip as a 50-point square on the screen.
 */
#include "contacts/AddressListViewControllerLayout.h"

#include "contacts/AddressListViewController.h"
#include "contacts/ContactViewControllerLayout.h"

namespace ql {

ui::View::Ptr AddressListViewControllerLayout::loadView(
    const std::shared_ptr<AddressListViewController>& screen) {
  ContactViewControllerLayout contacts;
  // No contacts screen is passed; this screen is the layout's target for tabs, search and table.
  containerView = contacts.loadView(nullptr, screen);
  topSearchTextView = contacts.topSearchTextView;
  tabMenuView = contacts.tabMenuView;
  addressTableView = contacts.contactTableView;
  tipLabel = contacts.tipLabel;
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  // On a 375 by 667 screen this gives a frame at 162.5, 308.5.
  tipLabel->setFrame(ui::Rect{(W - 50) / 2, (H - 50) / 2, 50, 50});
  return containerView;
}

}  // namespace ql
