/*
 * Runs the plain address list. On load it shows the overlay and makes one empty list per index
 * title. It then takes the account's book from the in-memory cache or requests it; a reply is
 * cached even when the screen has gone. initLoadData builds the layout once, and
 * refreshAddressData refills resultMap_ from the current tab and search word and reloads the
 * table. loading_ lets endLoading dismiss the overlay only once, whether the reply, a failure or
 * leaving the screen comes first.
 */
#include "contacts/AddressListViewController.h"

#include <algorithm>

#include "contacts/AddressBookSections.h"
#include "contacts/AddressListViewControllerLayout.h"
#include "contacts/AddressTableViewCell.h"
#include "contacts/ContactViewControllerLayout.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"

namespace ql {

std::string AddressListViewController::cacheKey(const std::string& accountId) {
  return CacheKeys::make(CacheKeys::kAddress, accountId);
}

void AddressListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;
  setTitle("通讯录");
  view()->setBackgroundColor(ui::Color::white());
  LoadingView::show(kLoadingText);
  indexTitles_ = TavuAppUtils::getLetterArray();
  // Gives every index title an empty list, so the table has all its sections before any book
  // arrives.
  resultMap_.assign(indexTitles_.size(), {});

  auto user = LoginedUser::getLoginedUser();
  // Without a logged-in user nothing is requested and the screen stays empty.
  if (!user) {
    LoadingView::dismiss();
    return;
  }
  auto cached = CacheUtils::sharedInstance().get(cacheKey(user->accountId.value_or("")));
  // Only a non-null shared_ptr<AddressBook> counts as a hit; anything else under the key falls
  // through to a request.
  if (auto* book = std::any_cast<std::shared_ptr<AddressBook>>(&cached); book && *book) {
    book_ = *book;
    initLoadData();
    LoadingView::dismiss();
    return;
  }
  requestAddressBook();
}

void AddressListViewController::requestAddressBook() {
  // Called only from viewDidLoad after a logged-in user was found.
  auto user = LoginedUser::getLoginedUser();
  auto request = addressBookRequest(AddressBookScreen::AddressList, false, *user);
  Json params = Json::object();
  for (const auto& [k, v] : request.params) params[k] = v;
  // A weak reference, so a pending request does not keep a closed screen alive.
  std::weak_ptr<AddressListViewController> weak = self<AddressListViewController>();
  // The key is fixed now, so the reply is cached under the account that asked.
  const std::string key = cacheKey(user->accountId.value_or(""));
  // A book that arrives after the user left is still kept for the next opening.
  loading_ = true;
  request.task->excute(
      std::move(params),
      [weak, key](const TaskResult& result) {
        auto s = weak.lock();
        if (s) s->endLoading();
        // onResult attaches a book only on success; without one nothing is cached, so the next
        // opening asks again.
        auto* book = std::any_cast<AddressBook>(&result.obj);
        if (!book) {
          if (s) Toast::makeText(kLoadFailedText);
          return;
        }
        // One copy is shared by the cache and this screen.
        auto kept = std::make_shared<AddressBook>(*book);
        CacheUtils::sharedInstance().put(key, kept);
        if (!s) return;
        s->book_ = kept;
        s->initLoadData();
      },
      [weak](const std::optional<TaskResult>&) {
        auto s = weak.lock();
        if (!s) return;
        s->endLoading();
        Toast::makeText(kLoadFailedText);
      });
}

void AddressListViewController::endLoading() {
  // Both the reply and viewWillDisappear may call this; the flag makes the second call do nothing.
  if (!loading_) return;
  loading_ = false;
  LoadingView::dismiss();
}

void AddressListViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // The overlay belongs to this screen: leaving it must not leave the app blocked.
  if (isPopController()) endLoading();
}

void AddressListViewController::initLoadData() {
  // The layout is built once, and only after a book exists.
  if (layout_ || !book_) return;
  tabNames_ = book_->names();
  layout_ = std::make_shared<AddressListViewControllerLayout>();
  view()->addSubview(layout_->loadView(self<AddressListViewController>()));
  // The tip wraps the layout's label, which exists only after loadView.
  tip_ = std::make_shared<IndexTip>(layout_->tipLabel);
  // The strip chose the first tab before the table was kept: show it now.
  refreshAddressData();
}

void AddressListViewController::loadAddressData(long index) {
  if (layout_ && layout_->topSearchTextView) layout_->topSearchTextView->resignFirstResponder();
  // The search word is kept across tab changes.
  currentTabIndex_ = index;
  refreshAddressData();
}

void AddressListViewController::textFieldDidChange(ui::TextField& field) {
  searchWord_ = field.text();
  refreshAddressData();
}

bool AddressListViewController::textFieldShouldClear(ui::TextField&) {
  searchWord_.clear();
  refreshAddressData();
  return true;
}

bool AddressListViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void AddressListViewController::refreshAddressData() {
  // Emptying every list first clears letters that the new tab or word no longer has.
  resultMap_.assign(indexTitles_.size(), {});
  const AddressTab* tab = nullptr;
  // An index outside the tab names, as with a book with no tabs, leaves every section empty.
  if (book_ && currentTabIndex_ >= 0 && currentTabIndex_ < static_cast<long>(tabNames_.size()))
    tab = book_->find(tabNames_[currentTabIndex_]);
  if (tab) {
    // A word of any white space (the platform's trimming set) shows the whole tab.
    const std::string word = Validators::isEmpty(searchWord_) ? std::string() : searchWord_;
    for (auto& section : sectionAddressTab(*tab, word).sections) {
      auto at = std::find(indexTitles_.begin(), indexTitles_.end(), section.letter);
      // Sections whose letter is not an index title are dropped.
      if (at != indexTitles_.end())
        resultMap_[at - indexTitles_.begin()] = std::move(section.users);
    }
  }
  if (layout_ && layout_->addressTableView) layout_->addressTableView->reloadData();
}

// The table: always the 28 sections of the index.

int AddressListViewController::numberOfSections(ui::TableView&) {
  return static_cast<int>(indexTitles_.size());
}

int AddressListViewController::numberOfRows(ui::TableView&, int s) {
  // The table may ask about sections beyond resultMap_; those have no rows.
  if (s < 0 || s >= static_cast<int>(resultMap_.size())) return 0;
  return static_cast<int>(resultMap_[s].size());
}

std::shared_ptr<ui::TableViewCell> AddressListViewController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath ip) {
  auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(
      table.dequeueReusableCell(AddressTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<AddressTableViewCell>();
  std::weak_ptr<AddressListViewController> weak = self<AddressListViewController>();
  // Blocks are set again on each reuse and hold the screen weakly.
  cell->telButtonBlock = [weak](const std::string& value) {
    if (auto s = weak.lock()) s->telButtonBlock(value);
  };
  cell->smsButtonBlock = [weak](const std::string& value) {
    if (auto s = weak.lock()) s->sendSmsButtonBlock(value);
  };
  if (ip.row >= 0 && ip.row < numberOfRows(table, ip.section))
    cell->setCellContent(resultMap_[ip.section][ip.row]);
  return cell;
}

int AddressListViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string& title,
                                                           int index) {
  // Before the layout exists there is no tip, and each title maps to its own index.
  return tip_ ? tip_->touch(indexTitles_, title, index) : index;
}

double AddressListViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return AddressTableViewCell::kHeight;
}

double AddressListViewController::heightForHeader(ui::TableView& table, int s) {
  // A 22-point header only for sections with rows; empty letters take no space.
  return numberOfRows(table, s) > 0 ? 22 : 0;
}

ui::View::Ptr AddressListViewController::viewForHeader(ui::TableView& table, int s) {
  if (numberOfRows(table, s) == 0) return nullptr;
  return ContactViewControllerLayout::sectionHeader(indexTitles_[s]);
}

void AddressListViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  view()->endEditing(true);
}

void AddressListViewController::telButtonBlock(const std::string& userId) { dialer_->call(userId); }

void AddressListViewController::sendSmsButtonBlock(const std::string& phone) {
  CallBackDialer::sendSms(phone);
}

}  // namespace ql
