/*
 * Loads the recipient lists for one message kind, either from the per-account cache or from a
 * receivers request, and turns them into tab titles plus the raw user entries of each tab. Once
 * lists exist it builds the contact layout, which calls back into this controller as its table and
 * search target. refreshContactData rebuilds resultMap_ (letter to users) and indexTitles_ from
 * the current tab and search word, and every table callback reads through section(), so those two
 * must change together. Ticking goes through selectUserBlock, which edits the shared id and name
 * vectors at the same position. The bottom bar is created on the first displayed cell and its
 * count and select-all state are recomputed after each change; confirm writes a summary to the
 * composer and pops back to it.
 */
#include "messages/compose/AddressList4TavuMsg.h"

#include <algorithm>

#include "contacts/ContactTableViewCell.h"
#include "contacts/ContactViewControllerLayout.h"
#include "foundation/AppColor.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "messages/compose/GetReceiversTask.h"
#include "messages/compose/MessageEditViewController.h"
#include "platform/Json.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

using Tabs = std::vector<std::string>;

const ui::Color& color(std::string_view hex) {
  return AppColor::sharedAppColor().colorWithString(hex);
}

// Builds a UserItem from the id, name, phone and headIcon members of one raw user entry; callers
// read these with value_or, so each may be absent.
UserItem userOf(const Json& entry) {
  UserItem u;
  u.userId = StringUtils::memberText(entry, "id");
  u.name = StringUtils::memberText(entry, "name");
  u.phone = StringUtils::memberText(entry, "phone");
  u.headIcon = StringUtils::memberText(entry, "headIcon");
  return u;
}

// The section of a name: its upper-case initial when that is "A"-"Z", else "#".
std::string letterOf(const std::optional<std::string>& name) {
  // Missing or empty names go straight to "#" without asking getFirstLetter.
  if (!name || name->empty()) return "#";
  auto letter = TavuAppUtils::getFirstLetter(name).value_or("#");
  // Only a single upper-case ASCII letter becomes a section; any other result of getFirstLetter,
  // such as for a digit-led name, falls into "#".
  if (letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z') return letter;
  return "#";
}

// "✩" first, then by character code, so "#" precedes "A"…"Z".
bool letterBefore(const std::string& a, const std::string& b) {
  static const std::string star = "✩";
  // Two stars compare as not-before, which keeps the ordering strict as std::sort requires.
  if (a == star || b == star) return a == star && b != star;
  // '#' is 0x23 and 'A' is 0x41, so plain string order already puts "#" ahead of the letters.
  return a < b;
}

// A linear search, used both to dedupe tab titles and to test whether an id is chosen.
bool contains(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

// Sets up the screen, then either shows cached lists at once or starts the receivers request; the
// layout is built only when lists exist, so a failed request leaves no layout, table or done
// button.
void AddressList4TavuMsg::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  setTitle(kTitle);
  view()->setBackgroundColor(ui::Color::white());
  // These empty lists cover a chooser opened without the composer's vectors, so every later
  // dereference of the two lists stays valid.
  if (!selectUserIds) selectUserIds = std::make_shared<std::vector<std::string>>();
  if (!selectUserNames) selectUserNames = std::make_shared<std::vector<std::string>>();

  // Under the navigation bar until the layout covers it.
  progressBar_ =
      std::make_shared<ui::ProgressBar>(ui::Rect{0, 0, ui::Screen::bounds().width(), 2}, true);
  progressBar_->tint = color("#1AB0F5");
  progressBar_->running = true;
  view()->addSubview(progressBar_);

  // The full letter array stays the index until refreshContactData replaces it, which only happens
  // once a tab exists; with no tabs the table shows these letters as empty sections.
  indexTitles_ = TavuAppUtils::getLetterArray();

  auto user = LoginedUser::getLoginedUser();
  // With nobody logged in, the cache keys are made with an empty account.
  const std::string account = user ? user->accountId.value_or("") : "";
  // Only 11 selects the colleague lists; every other value uses the parent lists, each kind with
  // its own pair of cache keys.
  const bool colleagues = messageType == 11;
  const std::string mapKey =
      CacheKeys::make(colleagues ? CacheKeys::kTsly : CacheKeys::kRcbx, account);
  const std::string tabKey =
      CacheKeys::make(colleagues ? CacheKeys::kTslyTab : CacheKeys::kRcbxTab, account);
  auto& cache = CacheUtils::sharedInstance();
  auto cachedMap = cache.get(mapKey);
  auto cachedTabs = cache.get(tabKey);
  auto* map = std::any_cast<std::shared_ptr<const Json>>(&cachedMap);
  auto* tabs = std::any_cast<std::shared_ptr<const Tabs>>(&cachedTabs);
  // Both entries must hold exactly the shared_ptr types stored below; a missing or differently
  // typed entry makes any_cast give null and the request is made instead.
  if (map && *map && tabs && *tabs) {
    showLists(**map, **tabs);
    return;
  }

  // The reply may arrive after the screen is gone; the weak pointer makes the callback return
  // without touching anything then.
  std::weak_ptr<AddressList4TavuMsg> weak = self<AddressList4TavuMsg>();
  auto done = [weak, colleagues, mapKey, tabKey](bool ok, std::optional<Json> reply) {
    auto s = weak.lock();
    if (!s) return;
    // On failure nothing is cached, so the next opening asks the server again.
    if (!ServerReply::acceptedAsText(ok, reply)) {
      Toast::makeText(kFailedText);
      s->progressBar_->running = false;
      return;
    }
    const char* listKey = colleagues ? "objectGroupList" : "objectClassList";
    const char* titleKey = colleagues ? "groupName" : "className";
    const char* usersKey = colleagues ? "objectColleagueList" : "objectParentUserList";
    Json map = Json::object();
    Tabs tabs;
    const Json& entries = reply->value(listKey, Json::array());
    // A list that is not an array counts as empty, and entries that are not objects are skipped.
    for (const auto& e : entries.is_array() ? entries : Json::array()) {
      if (!e.is_object()) continue;
      const std::string title = StringUtils::memberText(e, titleKey).value_or("");
      // Tabs keep first-seen order and each title appears once, even when several entries share
      // it.
      if (!contains(tabs, title)) tabs.push_back(title);
      // A later entry of the same title replaces the earlier one's users.
      map[title] = e.contains(usersKey) && e[usersKey].is_array() ? e[usersKey] : Json::array();
    }
    // The lists are shown before caching; map and tabs are then moved into the cache and are not
    // read again.
    s->showLists(map, tabs);
    auto& cache = CacheUtils::sharedInstance();
    cache.put(mapKey, std::make_shared<const Json>(std::move(map)));
    cache.put(tabKey, std::make_shared<const Tabs>(std::move(tabs)));
  };
  auto task = std::make_shared<GetReceiversTask>();
  if (colleagues) {
    task->getReceivers4Tsly(std::move(done));
  } else {
    task->getReceivers4Rcbx(std::move(done));
  }
}

// Each appearance opens a page view under kPageName that viewWillDisappear closes.
void AddressList4TavuMsg::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void AddressList4TavuMsg::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kPageName);
}

// Keeps a copy of the map and tab titles, then builds the layout, during which the first rows are
// shown.
void AddressList4TavuMsg::showLists(const Json& map, const std::vector<std::string>& tabs) {
  resultAllMap_ = std::make_shared<const Json>(map);
  tabNames_ = tabs;
  buildLayout();
}

void AddressList4TavuMsg::buildLayout() {
  layout_ = std::make_shared<ContactViewControllerLayout>();
  auto container = layout_->loadView(nullptr, self<AddressList4TavuMsg>());
  view()->addSubview(container);
  // The first rows were shown while the layout was built: the bar made then stays on top.
  if (operateBar_) view()->bringSubviewToFront(operateBar_);
  // The table loses 44 points, the height of the bottom bar, so its last rows are not hidden
  // behind the bar.
  StyleUtil::setViewHeight(layout_->contactTableView,
                           layout_->contactTableView->frame().height() - 44);
  // The done button exists only from here on, so a screen whose load failed has none.
  auto done = ui::BarButtonItem::withTitle("确定");
  done->setAction<AddressList4TavuMsg>(self<AddressList4TavuMsg>(),
                                       [](AddressList4TavuMsg& s) { s.confirm(); });
  navigationItem().setRightBarButtonItem(done);
}

// Does nothing if the composer is gone; the composer is handed the same shared vectors, so every
// tick already reached it and back without confirm keeps them, but only confirm updates the
// summary.
void AddressList4TavuMsg::confirm() {
  auto composer = viewController.lock();
  if (!composer) return;
  composer->setReceiverIds(selectUserIds);
  composer->setRelReceiverNames(selectUserNames);
  std::string summary;
  if (!selectUserNames->empty()) {
    // Example: {"Anna","dan","李强"} gives "Anna等", {"Anna"} gives "Anna", and an empty list leaves
    // "".
    summary = selectUserNames->front() + (selectUserNames->size() > 1 ? "等" : "");
  }
  composer->setReceiverName(summary);
  if (auto nav = navigationController()) nav->popTo(composer, true);
}

// Called when a tab is chosen: the keyboard closes and the sections are rebuilt with the current
// search word, so a search carries over to the new tab.
void AddressList4TavuMsg::loadContactData(long index) {
  if (layout_) layout_->topSearchTextView->resignFirstResponder();
  currentTabIndex_ = index;
  refreshContactData();
}

void AddressList4TavuMsg::textFieldDidChange(ui::TextField& field) {
  searchWord_ = field.text();
  refreshContactData();
}

bool AddressList4TavuMsg::textFieldShouldClear(ui::TextField&) {
  searchWord_.clear();
  refreshContactData();
  return true;
}

bool AddressList4TavuMsg::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void AddressList4TavuMsg::refreshContactData() {
  // Without tabs there is no current list: the view stays as it is.
  if (!resultAllMap_ || currentTabIndex_ < 0 ||
      currentTabIndex_ >= static_cast<long>(tabNames_.size())) {
    return;
  }
  // A tab title missing from the map gives an empty array and so no sections.
  const Json& users = resultAllMap_->value(tabNames_[currentTabIndex_], Json::array());
  // An empty word shows everyone; otherwise the name must contain it ignoring case, so "AN" keeps
  // "Anna" and "dan".
  const bool all = Validators::isEmpty(searchWord_);
  resultMap_.clear();
  for (const auto& entry : users) {
    if (!entry.is_object()) continue;
    UserItem u = userOf(entry);
    if (!all && !StringUtils::containsIgnoringCase(u.name.value_or(""), searchWord_)) continue;
    // Users keep their server order within a section; only letters that receive a user get an
    // entry.
    resultMap_[letterOf(u.name)].push_back(std::move(u));
  }
  // The index then lists only letters with users, so a search with no hits leaves no sections at
  // all.
  indexTitles_.clear();
  for (const auto& [letter, _] : resultMap_) indexTitles_.push_back(letter);
  std::sort(indexTitles_.begin(), indexTitles_.end(), letterBefore);
  if (layout_) layout_->contactTableView->reloadData();
}

// Maps a section number to its users through indexTitles_; numbers out of range and titles without
// a resultMap_ entry give null, which callers read as zero rows.
const std::vector<UserItem>* AddressList4TavuMsg::section(int index) const {
  if (index < 0 || index >= static_cast<int>(indexTitles_.size())) return nullptr;
  auto it = resultMap_.find(indexTitles_[index]);
  return it == resultMap_.end() ? nullptr : &it->second;
}

int AddressList4TavuMsg::numberOfSections(ui::TableView&) {
  return static_cast<int>(indexTitles_.size());
}

int AddressList4TavuMsg::numberOfRows(ui::TableView&, int s) {
  auto users = section(s);
  return users ? static_cast<int>(users->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> AddressList4TavuMsg::cellForRow(ui::TableView& table,
                                                                   ui::IndexPath ip) {
  auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(
      table.dequeueReusableCell(ContactTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ContactTableViewCell>();
  auto users = section(ip.section);
  if (users && ip.row >= 0 && ip.row < static_cast<int>(users->size())) {
    // The whole list of chosen ids goes to the cell, so a cell made again after scrolling shows
    // its tick from the ids.
    cell->setCellContent((*users)[ip.row], true, *selectUserIds);
  }
  return cell;
}

// Flashes the touched letter and jumps to its section; a title not in indexTitles_ falls back to
// the index the table supplied.
int AddressList4TavuMsg::sectionForSectionIndexTitle(ui::TableView&, const std::string& title,
                                                     int index) {
  showTip(title);
  auto it = std::find(indexTitles_.begin(), indexTitles_.end(), title);
  return it == indexTitles_.end() ? index : static_cast<int>(it - indexTitles_.begin());
}

double AddressList4TavuMsg::heightForRow(ui::TableView&, ui::IndexPath) {
  return ContactTableViewCell::kHeight;
}

double AddressList4TavuMsg::heightForHeader(ui::TableView& table, int s) {
  return numberOfRows(table, s) > 0 ? 22 : 0;
}

ui::View::Ptr AddressList4TavuMsg::viewForHeader(ui::TableView& table, int s) {
  // Empty sections, such as the initial letters before any users load, get neither header nor
  // height.
  if (numberOfRows(table, s) == 0) return nullptr;
  const double W = ui::Screen::bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W, 22});
  header->setBackgroundColor(color("#f7f7f7"));
  auto label = std::make_shared<ui::Label>(ui::Rect{12, 0, W - 12, 22});
  label->font = ui::Font::system(16);
  label->textColor = ui::Color::black();
  label->setText(indexTitles_[s]);
  header->addSubview(label);
  // A half-point line along the bottom edge of the 22-high header.
  StyleUtil::drawLine(header, {0, 21.5, W, 0.5});
  return header;
}

// The bar is made on the first cell display, so a view with no rows never creates it; every
// display refreshes the count and the select-all box.
void AddressList4TavuMsg::willDisplayCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath) {
  if (!operateBar_) makeOperateBar();
  setSelectCountLabelText();
  setCheckAllButtonState();
}

void AddressList4TavuMsg::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  layout_->topSearchTextView->resignFirstResponder();
  table.deselectRow(ip, true);
  auto users = section(ip.section);
  if (!users || ip.row < 0 || ip.row >= static_cast<int>(users->size())) return;
  if (auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(table.cellForRow(ip))) {
    // Flips the visible cell's box from its tag (0 means unchecked) instead of reloading the
    // table.
    ContactTableViewCell::setChecked(*cell->checkBoxButton, cell->checkBoxButton->tag() == 0);
  }
  selectUserBlock((*users)[ip.row]);
  // Before any cell was displayed the bar does not exist, so its labels are updated only when it
  // does.
  if (operateBar_) {
    setSelectCountLabelText();
    setCheckAllButtonState();
  }
}

// Toggles one user: a chosen id is erased together with the name at the same position, else both
// are appended; e.g. ids {c2,c3}, names {Anna,dan}, toggling c2 leaves {c3} and {dan}.
void AddressList4TavuMsg::selectUserBlock(const UserItem& user) {
  const std::string id = user.userId.value_or("");
  auto& ids = *selectUserIds;
  auto& names = *selectUserNames;
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it != ids.end()) {
    const auto at = it - ids.begin();
    ids.erase(it);
    // Guards a name list shorter than the id list, which can happen when the composer supplied
    // them.
    if (at < static_cast<long>(names.size())) names.erase(names.begin() + at);
    return;
  }
  ids.push_back(id);
  names.push_back(user.name.value_or(""));
}

void AddressList4TavuMsg::makeOperateBar() {
  const double W = ui::Screen::bounds().width();
  // The 44-high bar sits at the bottom of a height of screen minus 64; on a 667-high screen its
  // top is 667 - 64 - 44 = 559.
  const double H = ui::Screen::bounds().height() - 64;
  operateBar_ = std::make_shared<ui::View>(ui::Rect{0, H - 44, W, 44});
  operateBar_->setBackgroundColor(color("#f8f8f9"));
  selectCountLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 44});
  selectCountLabel_->alignment = ui::TextAlignment::Center;
  selectCountLabel_->font = ui::Font::system(16);
  operateBar_->addSubview(selectCountLabel_);
  auto all = std::make_shared<ui::Label>(ui::Rect{W - 80, 0, 32, 44});
  all->setText("全选");
  all->textColor = color("#8e8e93");
  all->font = ui::Font::system(16);
  all->alignment = ui::TextAlignment::Center;
  operateBar_->addSubview(all);
  checkAllButton_ = std::make_shared<ui::Button>(ui::Rect{W - 42, 11, 22, 22});
  ContactTableViewCell::setChecked(*checkAllButton_, false);
  checkAllButton_->addTarget<AddressList4TavuMsg>(
      self<AddressList4TavuMsg>(), ui::ControlEvent::TouchUpInside,
      [](AddressList4TavuMsg& s, ui::Control&) { s.checkAllButtonClick(); });
  operateBar_->addSubview(checkAllButton_);
  view()->addSubview(operateBar_);
}

void AddressList4TavuMsg::setSelectCountLabelText() {
  // Counts every chosen user across all tabs, not only those in view.
  const std::string count = std::to_string(selectUserIds->size());
  selectCountLabel_->setText("已选" + count + "人");
  selectCountLabel_->textColor = color("#8e8e93");
  // Colors the number after the two-character prefix: 12 chosen gives a span from 2 of length 2.
  selectCountLabel_->spans = {{2, count.size(), color("#f44336"), std::nullopt}};
}

// Checked only when every user in the current filtered tab is chosen; an empty view counts as all
// chosen.
void AddressList4TavuMsg::setCheckAllButtonState() {
  bool allChosen = true;
  for (const auto& [_, users] : resultMap_) {
    for (const auto& u : users)
      allChosen = allChosen && contains(*selectUserIds, u.userId.value_or(""));
  }
  ContactTableViewCell::setChecked(*checkAllButton_, allChosen);
}

void AddressList4TavuMsg::checkAllButtonClick() {
  // Tag 0 means unchecked, so each click flips the box.
  const bool check = checkAllButton_->tag() == 0;
  ContactTableViewCell::setChecked(*checkAllButton_, check);
  // Visible cells are ticked directly; others get their state from the ids when cellForRow makes
  // them again.
  for (const auto& c : layout_->contactTableView->visibleCells()) {
    if (auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(c)) {
      ContactTableViewCell::setChecked(*cell->checkBoxButton, check);
    }
  }
  for (const auto& letter : indexTitles_) {
    for (const auto& u : resultMap_[letter]) {
      // Only users whose state differs are toggled, so none is added twice; users of other tabs or
      // outside the search stay as they were.
      if (contains(*selectUserIds, u.userId.value_or("")) != check) selectUserBlock(u);
    }
  }
  setSelectCountLabelText();
}

// Each touch restarts the one-second hide timer; the grow animation runs only when the tip is not
// already showing, so quick touches just change the letter.
void AddressList4TavuMsg::showTip(const std::string& letter) {
  auto tip = layout_ ? layout_->tipLabel : nullptr;
  if (!tip) return;
  tip->setText(letter);
  if (tipHideTimer_) tipHideTimer_->invalidate();
  std::weak_ptr<AddressList4TavuMsg> weak = self<AddressList4TavuMsg>();
  tipHideTimer_ = platform::dispatchAfter(1.0, [weak] {
    if (auto s = weak.lock()) s->hideTip();
  });
  if (isShowTips_) return;
  isShowTips_ = true;
  tip->setHidden(false);
  tip->setTransform(ui::AffineTransform::scale(0.01, 0.01));
  ui::Animator::shared().animate(
      0.2, 0, "showTip", [tip] { tip->setTransform(ui::AffineTransform::identity()); }, nullptr);
}

void AddressList4TavuMsg::hideTip() {
  auto tip = layout_->tipLabel;
  // Clearing the flag before the 0.2 s shrink lets a touch during it grow the tip again.
  isShowTips_ = false;
  ui::Animator::shared().animate(
      0.2, 0, "hideTip", [tip] { tip->setTransform(ui::AffineTransform::scale(0.01, 0.01)); },
      [weak = std::weak_ptr<AddressList4TavuMsg>(self<AddressList4TavuMsg>())](bool) {
        // A letter touched while the tip shrank keeps it shown.
        if (auto s = weak.lock(); s && !s->isShowTips_) s->layout_->tipLabel->setHidden(true);
      });
}

}  // namespace ql
