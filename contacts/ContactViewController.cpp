/*
 * Runs the class address book screen: it loads the address book from the cache or the server,
 * splits it into tabs and lettered sections, and fills ContactTableViewCell rows that open chats,
 * dial, send SMS, invite, or toggle picks. showType sets the mode: 1 browse, 3 pick and hand back,
 * 4 invite, and any other value picks. Picking stores account ids and names in two parallel lists.
 * With more than one pick, a group chat is created through ChatMng, and a match id ties the
 * server's answer back to this screen; a timer, a lost connection or leaving the screen ends the
 * wait. Class charge teachers also get an audit bar with a badge counting students awaiting
 * approval.
 */
#include "contacts/ContactViewController.h"

#include <algorithm>

#include "account/AuditStudentViewController.h"
#include "chat/ChatController.h"
#include "contacts/AddressBookSections.h"
#include "contacts/ContactViewControllerLayout.h"
#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/DateUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "msgclient/ChatMng.h"
#include "msgclient/GroupRespPDUHandle.h"
#include "msgclient/MsgNotice.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"
#include "store/MsgGroupDao.h"
#include "store/MsgGroupMemberDao.h"
#include "subscription/HallsOrderTask.h"

namespace ql {
namespace {

constexpr const char* kCreateNotice = "GroupCreateRespPDU_NOTICE";
constexpr const char* kUnAuditNotice = "updateUnAuditCount";
constexpr const char* kRefreshNotice = "refreshContactData";

// Looks up colours through the app colour table instead of parsing the hex string here.
const ui::Color& color(std::string_view hex) {
  return AppColor::sharedAppColor().colorWithString(hex);
}

// The analytics page name depends only on whether this is invite mode; both the begin and end
// calls use it, so the two always match.
const char* pageName(int showType) { return showType == 4 ? "人人分享" : "班级私聊"; }

}  // namespace

ContactViewController::~ContactViewController() { stopObserving(); }

// Invite mode and the other modes cache their address books under separate keys for each account.
std::string ContactViewController::cacheKey(int showType, const std::string& accountId) {
  return CacheKeys::make(showType == 4 ? CacheKeys::kContactInvite : CacheKeys::kContact,
                         accountId);
}

void ContactViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;
  setTitle(showType == 4 ? "邀请" : "班级私聊");
  view()->setBackgroundColor(ui::Color::white());

  progressBar_ =
      std::make_shared<ui::ProgressBar>(ui::Rect{0, 64, ui::Screen::bounds().width(), 2}, true);
  progressBar_->tint = color("#1AB0F5");
  progressBar_->running = true;
  view()->addSubview(progressBar_);

  observe();
  // showType is normalised after the title is chosen; 0 and 1 both get the same title anyway.
  if (showType == 0) showType = 1;
  // Modes other than browse (1) and invite (4) start in picking.
  isSelectUser_ = showType != 1 && showType != 4;
  indexTitles_ = TavuAppUtils::getLetterArray();

  user_ = LoginedUser::getLoginedUser();
  // Without a logged-in user nothing is loaded, and the progress bar started above keeps running.
  if (!user_) return;
  key4InviteControl_ = CacheKeys::inviteControl(
      DateUtils::date2StringByLocalFormat(platform::MainLoop::main().now(), "yyyy-MM-dd"),
      user_->userId.value_or(""));

  auto cached = CacheUtils::sharedInstance().get(cacheKey(showType, user_->accountId.value_or("")));
  // The cache holds type-erased values, so only an entry holding a non-null AddressBook pointer is
  // used; anything else falls through to a server load.
  if (auto* book = std::any_cast<std::shared_ptr<AddressBook>>(&cached); book && *book) {
    book_ = *book;
    initLoadData();
    return;
  }
  loadAddressBook(false);
}

void ContactViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(pageName(showType));
}

void ContactViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(pageName(showType));
  // Observers and the group timer hold only weak references, but they are removed here once the
  // screen is popped so that no later notice or timeout acts for it.
  if (isPopController()) {
    stopObserving();
    endGroupWait();
  }
}

void ContactViewController::observe() {
  // Removing first lets observe run more than once without registering each notice twice.
  stopObserving();
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  TavuAppUtils::addObserver(
      this,
      [weak](const platform::Notification& n) {
        auto s = weak.lock();
        // Only notices carrying a MsgNotice object reach createGroupResp; that method then checks
        // the match id.
        auto* notice = MsgNotice::from(n.object);
        if (s && notice) s->createGroupResp(*notice);
      },
      kCreateNotice);
  TavuAppUtils::addObserver(
      this,
      [weak](const platform::Notification&) {
        if (auto s = weak.lock()) s->updateUnAuditCount();
      },
      kUnAuditNotice);
  TavuAppUtils::addObserver(
      this,
      [weak](const platform::Notification&) {
        // A refresh notice reloads in refresh mode: the current tab is redrawn and failures stay
        // silent.
        if (auto s = weak.lock()) s->loadAddressBook(true);
      },
      kRefreshNotice);
  // A lost connection ends the wait for a group at once: its answer will not come.
  TavuAppUtils::addObserver(
      this,
      [weak](const platform::Notification&) {
        auto s = weak.lock();
        if (!s || s->pendingMatchId_.empty()) return;
        s->failGroupWait();
      },
      kQuitNotification);
}

void ContactViewController::stopObserving() {
  for (const char* name : {kCreateNotice, kUnAuditNotice, kRefreshNotice, kQuitNotification})
    TavuAppUtils::removeObserver(this, name);
}

// Success stores the book, caches it under the key for this mode and account, and then either
// builds the screen on the first load or redraws the current tab on a refresh. A non-refresh load
// that arrives after the screen was built only updates the stored book.
void ContactViewController::loadAddressBook(bool refresh) {
  if (!user_) return;
  auto request = addressBookRequest(AddressBookScreen::Contacts, showType == 4, *user_);
  Json params = Json::object();
  for (const auto& [k, v] : request.params) params[k] = v;
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  const std::string key = cacheKey(showType, user_->accountId.value_or(""));
  request.task->excute(
      std::move(params),
      [weak, refresh, key](const TaskResult& result) {
        auto s = weak.lock();
        auto* book = std::any_cast<AddressBook>(&result.obj);
        if (!s || !book) return;
        s->book_ = std::make_shared<AddressBook>(*book);
        CacheUtils::sharedInstance().put(key, s->book_);
        // A refresh that arrives before the screen was built takes the else branch and builds it.
        if (refresh && s->built_) {
          s->refreshCurrentTab();
        } else if (!s->built_) {
          s->initLoadData();
        }
      },
      [weak, refresh](const std::optional<TaskResult>&) {
        auto s = weak.lock();
        // Only the first load reports a failure and stops the progress bar; a failed refresh
        // leaves the current data as it is.
        if (!s || refresh) return;
        Toast::makeText(kLoadFailedText);
        s->progressBar_->running = false;
      });
}

// Runs only once, when a book is present, and later loads never rebuild it. The class group tab
// goes last, and not in invite mode: the names {"一班", "班级群组", "二班"} give the tabs {"一班", "二班",
// "班级群组"}.
void ContactViewController::initLoadData() {
  if (built_ || !book_) return;
  built_ = true;
  tabNames_.clear();
  for (const auto& name : book_->names())
    if (name != AddressBook::kClassGroupKey) tabNames_.push_back(name);
  if (book_->find(AddressBook::kClassGroupKey) && showType != 4)
    tabNames_.push_back(AddressBook::kClassGroupKey);

  layout_ = std::make_shared<ContactViewControllerLayout>();
  // The controller serves as both arguments to loadView; when there are tabs, loadView asks for
  // tab 0 through loadContactData.
  view()->addSubview(
      layout_->loadView(self<ContactViewController>(), self<ContactViewController>()));
  tip_ = std::make_shared<IndexTip>(layout_->tipLabel);

  auto self_ = self<ContactViewController>();
  // The right bar button follows the mode: group chat when browsing, invite-all in invite mode,
  // and confirm when picking.
  if (showType == 1) {
    StyleUtil::addBarButton(
        self_, "群聊",
        [](ui::ViewController& vc) {
          static_cast<ContactViewController&>(vc).groupChatButtonClick();
        },
        1);
  } else if (showType == 4) {
    StyleUtil::addBarButton(
        self_, "一键邀请",
        [](ui::ViewController& vc) {
          static_cast<ContactViewController&>(vc).inviteAllButtonClick();
        },
        1);
  } else {
    StyleUtil::addBarButton(
        self_, "确定",
        [](ui::ViewController& vc) { static_cast<ContactViewController&>(vc).okButtonClick(); }, 1);
  }
  checkHallsOrder();
}

// Returns null when there is no book yet or the index falls outside the tab names, so callers
// simply do nothing.
const AddressTab* ContactViewController::currentTab() const {
  if (!book_ || currentTabIndex_ < 0 || currentTabIndex_ >= static_cast<long>(tabNames_.size()))
    return nullptr;
  return book_->find(tabNames_[currentTabIndex_]);
}

void ContactViewController::loadContactData(long index) {
  // Switching tabs dismisses the keyboard but keeps the search word, so the new tab opens already
  // filtered.
  if (layout_ && layout_->topSearchTextView) layout_->topSearchTextView->resignFirstResponder();
  currentTabIndex_ = index;
  refreshCurrentTab();
}

void ContactViewController::textFieldDidChange(ui::TextField& field) {
  searchWord_ = field.text();
  refreshCurrentTab();
}

// Returning true lets the field clear itself; the filter is cleared here first.
bool ContactViewController::textFieldShouldClear(ui::TextField&) {
  searchWord_.clear();
  refreshCurrentTab();
  return true;
}

bool ContactViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// Rebuilds the sections of the current tab from the search word and resets the index titles to
// match them, so header lookups by section stay aligned. In invite mode, contact tabs also trigger
// askInviteCode.
void ContactViewController::refreshCurrentTab() {
  const AddressTab* tab = currentTab();
  if (!tab) return;
  isGroup_ = tabNames_[currentTabIndex_] == AddressBook::kClassGroupKey;
  sections_ = std::make_shared<AddressSections>(sectionAddressTab(*tab, searchWord_));
  indexTitles_ = sections_->indexTitles();
  if (layout_ && layout_->contactTableView) layout_->contactTableView->reloadData();
  if (showType == 4 && !isGroup_) askInviteCode(*tab);
}

// The table.

int ContactViewController::numberOfSections(ui::TableView&) {
  return sections_ ? static_cast<int>(sections_->sections.size()) : 0;
}

// Contacts come first in each section, followed by its groups.
int ContactViewController::numberOfRows(ui::TableView&, int s) {
  if (!sections_ || s < 0 || s >= static_cast<int>(sections_->sections.size())) return 0;
  const auto& section = sections_->sections[s];
  return static_cast<int>(section.users.size() + section.groups.size());
}

std::shared_ptr<ui::TableViewCell> ContactViewController::cellForRow(ui::TableView& table,
                                                                     ui::IndexPath ip) {
  // Rows are reused, but every fill below replaces the content and all three blocks.
  auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(
      table.dequeueReusableCell(ContactTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ContactTableViewCell>();
  // A section out of range gets a blank row rather than an index error.
  if (!sections_ || ip.section < 0 || ip.section >= static_cast<int>(sections_->sections.size()))
    return cell;
  const auto& section = sections_->sections[ip.section];
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  // Chats opened from the class group tab are group chats (2); all others are private chats (1).
  const int32_t toType = isGroup_ ? 2 : 1;
  cell->chatButtonBlock = [weak, toType](const std::string& value) {
    if (auto s = weak.lock()) s->openChat(value, toType);
  };
  const auto row = static_cast<size_t>(ip.row);
  if (row < section.users.size()) {
    const auto& entry = section.users[row];
    // Set before the fill, because the invite tap reports this name.
    if (showType == 4) cell->inviteUserName = entry.name.value_or("");
    cell->setCellContent(entry, isSelectUser_, selectAccountIds_, true, showType,
                         self<ContactViewController>());
  } else if (row - section.users.size() < section.groups.size()) {
    cell->setGroupContent(section.groups[row - section.users.size()]);
  }
  cell->telButtonBlock = [weak](const std::string& value) {
    if (auto s = weak.lock()) s->callUser(value);
  };
  cell->smsButtonBlock = [weak](const std::string& value) {
    if (auto s = weak.lock()) s->sendSms(value);
  };
  return cell;
}

int ContactViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string& title,
                                                       int index) {
  // Without the tip, the table's own index is used unchanged.
  return tip_ ? tip_->touch(indexTitles_, title, index) : index;
}

double ContactViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ContactTableViewCell::kHeight;
}

// Empty sections get neither a header nor header height, so letters with no matches take no space.
double ContactViewController::heightForHeader(ui::TableView& table, int s) {
  return numberOfRows(table, s) > 0 ? 22 : 0;
}

ui::View::Ptr ContactViewController::viewForHeader(ui::TableView& table, int s) {
  if (numberOfRows(table, s) == 0) return nullptr;
  return ContactViewControllerLayout::sectionHeader(indexTitles_[s]);
}

void ContactViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  view()->endEditing(true);
  if (!isSelectUser_ || !sections_ || ip.section < 0 ||
      ip.section >= static_cast<int>(sections_->sections.size()))
    return;
  // Group rows carry no pick, whatever a reused row still holds.
  if (static_cast<size_t>(ip.row) >= sections_->sections[ip.section].users.size()) return;
  auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(table.cellForRow(ip));
  if (!cell) return;
  cell->toggleCheckBox();
  // The value is the check box's account id, and the name is the label's displayed text.
  selectUserBlock(cell->checkBoxButton->accessibilityValue, cell->nameLabel->text);
}

// Toggles a pick across the parallel id and name lists. With ids {a1, a2} and names {A, B},
// picking a1 again removes position 0 from both, leaving {a2} and {B}; a new id is appended to
// both. Empty values or names are ignored.
void ContactViewController::selectUserBlock(const std::string& value, const std::string& name) {
  if (value.empty() || name.empty()) return;
  auto it = std::find(selectAccountIds_.begin(), selectAccountIds_.end(), value);
  if (it != selectAccountIds_.end()) {
    const auto at = it - selectAccountIds_.begin();
    selectAccountIds_.erase(it);
    if (at < static_cast<long>(selectNames_.size())) selectNames_.erase(selectNames_.begin() + at);
    return;
  }
  selectAccountIds_.push_back(value);
  selectNames_.push_back(name);
}

// Picking and chats.

void ContactViewController::groupChatButtonClick() {
  auto self_ = self<ContactViewController>();
  // Switches to picking: confirm on the right, cancel on the left, and a redraw so that rows show
  // check boxes.
  StyleUtil::addBarButton(
      self_, "确定",
      [](ui::ViewController& vc) { static_cast<ContactViewController&>(vc).okButtonClick(); }, 1);
  StyleUtil::addBarButton(
      self_, "取消",
      [](ui::ViewController& vc) { static_cast<ContactViewController&>(vc).cancelButtonClick(); },
      0);
  isSelectUser_ = true;
  refreshCurrentTab();
}

// Undoes groupChatButtonClick: drops every pick, restores the group chat button and removes the
// left cancel button.
void ContactViewController::cancelButtonClick() {
  isSelectUser_ = false;
  selectAccountIds_.clear();
  selectNames_.clear();
  refreshCurrentTab();
  StyleUtil::addBarButton(
      self<ContactViewController>(), "群聊",
      [](ui::ViewController& vc) {
        static_cast<ContactViewController&>(vc).groupChatButtonClick();
      },
      1);
  navigationItem().setLeftBarButtonItem(nullptr);
}

void ContactViewController::openChat(const std::string& toId, int32_t toType) {
  // Without a navigation controller there is nowhere to push a chat, so the request is dropped.
  auto nav = navigationController();
  if (!nav) return;
  auto chat = std::make_shared<ChatController>();
  chat->toId = toId;
  chat->toType = toType;
  nav->push(chat, true);
}

void ContactViewController::okButtonClick() {
  // showType 2 never acts on confirm, showType 3 hands the ids back to the caller, one pick opens
  // a private chat and more picks create a group.
  if (selectAccountIds_.empty() || showType == 2) return;
  if (showType == 3) {
    if (selectCompletedBlock) selectCompletedBlock(selectAccountIds_);
    return;
  }
  if (selectAccountIds_.size() == 1) {
    openChat(selectAccountIds_.front(), 1);
    return;
  }
  createGroupChat();
}

void ContactViewController::createGroupChat() {
  if (!user_) return;
  LoadingView::show(kSubmittingText);
  // The match id marks this request; createGroupResp accepts only the answer that carries it.
  const std::string matchId = TavuAppUtils::getUUID();
  const std::string account = user_->accountId.value_or("");
  std::vector<std::string> members{account};
  members.insert(members.end(), selectAccountIds_.begin(), selectAccountIds_.end());
  // Sorting makes the hash independent of pick order and of where the user's own account falls in
  // the list.
  std::sort(members.begin(), members.end());
  const std::string hash = groupMemberHash(members);

  pendingMatchId_ = matchId;
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  // If no answer arrives within the configured time, the wait ends with a failure toast.
  groupWaitTimer_ = platform::dispatchAfter(groupAnswerSeconds(), [weak] {
    auto s = weak.lock();
    if (!s || s->pendingMatchId_.empty()) return;
    s->failGroupWait();
  });

  // Only an ad-hoc group the user still belongs to is reopened: a left group keeps its record
  // and hash, and a class group may have the same members.
  for (const auto& groupId : MsgGroupMemberDao::getGroupIdsByAccountId(account)) {
    auto group = MsgGroupDao::getGroupById(groupId);
    if (!group || group->type != 0 || group->memberHash != hash) continue;
    MsgNotice notice;
    // An existing group is answered locally with the same notice shape the server uses, so
    // createGroupResp opens it exactly as it would a new group.
    notice.values = Json{{"success", "1"}, {"groupId", groupId}, {"key_retmatchid", matchId}};
    platform::postNotification(kCreateNotice, notice);
    return;
  }

  MsgGroupItem item;
  item.memberHash = hash;
  item.type = 0;
  item.uuid = matchId;
  // The group name is made from the first two picked names; this runs only with at least two
  // picks, since a single pick opens a private chat.
  if (selectNames_.size() >= 2) item.name = selectNames_[0] + "," + selectNames_[1];
  // When sending fails outright, the wait, the loading view and the timer are all cleared here,
  // because no answer will come.
  if (!ChatMng::sendCreateGroup(item, members, true, matchId)) {
    endGroupWait();
    LoadingView::dismiss();
    Toast::makeText(kCreateFailedText);
  }
}

// Clearing the match id makes any late answer or timeout a no-op.
void ContactViewController::endGroupWait() {
  pendingMatchId_.clear();
  if (groupWaitTimer_) groupWaitTimer_->invalidate();
  groupWaitTimer_.reset();
}

void ContactViewController::failGroupWait() {
  endGroupWait();
  LoadingView::dismiss();
  Toast::makeText(kCreateAnswerFailedText);
}

void ContactViewController::createGroupResp(const MsgNotice& notice) {
  // Only the answer to this screen's own pending request.
  if (pendingMatchId_.empty() || notice.text("key_retmatchid") != pendingMatchId_) return;
  endGroupWait();
  LoadingView::dismiss();
  if (notice.text("success") == "1") {
    // Success opens the group as a group chat (2), using the group id from the answer.
    openChat(notice.text("groupId").value_or(""), 2);
  } else {
    Toast::makeText(kCreateAnswerFailedText);
  }
}

// Dialling and SMS.

void ContactViewController::callUser(const std::string& userId) { dialer_->call(userId); }

void ContactViewController::sendSms(const std::string& phone) { CallBackDialer::sendSms(phone); }

// Approval.

void ContactViewController::checkHallsOrder() {
  // Only class charge teachers, never in invite mode, and only once for each screen.
  if (!user_ || !user_->isClassChargeTeacherBOOL() || showType == 4 || hasCheckedHallsOrder_)
    return;
  hasCheckedHallsOrder_ = true;
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  std::make_shared<HallsOrderTask>()->getUnAuditCount([weak](bool ok, std::optional<Json> reply) {
    auto s = weak.lock();
    if (!s || !ServerReply::accepted(ok, reply)) return;
    // Both counts come from the reply JSON as integers; a missing field is read from an empty
    // Json.
    s->showAuditBar(StringUtils::toInteger(reply->value("totalCount", Json())),
                    StringUtils::toInteger(reply->value("unAuditCount", Json())));
  });
}

// Shortens the table by 64 points to make room for a 56-point bar; with H = 667 the table becomes
// 453 tall and the bar runs from 543 to 599.
void ContactViewController::showAuditBar(long total, long pending) {
  if (total <= 0 || !layout_) return;
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  StyleUtil::setViewHeight(layout_->contactTableView, H - 214);
  layout_->contactTableView->reloadData();
  auditBar_ = std::make_shared<ui::View>(ui::Rect{0, H - 124, W, 56});
  auditBar_->setBackgroundColor(ui::Color::white());
  view()->addSubview(auditBar_);
  auto button = ui::Button::make(ui::Rect{15, 6, W - 30, 44});
  button->setTitle(kAuditTitle);
  ButtonStyleUtil::setStepBtnButtonStyle({button});
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    auto s = weak.lock();
    if (s && s->navigationController())
      s->navigationController()->push(std::make_shared<AuditStudentViewController>(), true);
  });
  auditBar_->addSubview(button);
  if (pending <= 0) return;
  // The badge widens with the number of digits: 18 for 1–9, 25 for 10–99 and 32 beyond; a corner
  // radius of 9 on the 18-point height rounds its ends.
  const double width = pending < 10 ? 18 : pending < 100 ? 25 : 32;
  auditBadge_ = ui::Button::make(ui::Rect{W / 2 + 40, 11, width, 18});
  auditBadge_->setTitle(std::to_string(pending));
  auditBadge_->titleLabel().font = ui::Font::system(12);
  auditBadge_->setTitleColor(ui::Color::white());
  auditBadge_->setBackgroundColor(color("#ff0000"));
  auditBadge_->setCornerRadius(9);
  auditBar_->addSubview(auditBadge_);
}

// Each notice lowers the count shown on the badge by one, read back from its title: "3" becomes
// "2", and "1" hides the badge while its title stays "1".
void ContactViewController::updateUnAuditCount() {
  if (!auditBadge_) return;
  const long count = StringUtils::toInteger(Json(auditBadge_->currentTitle())) - 1;
  if (count <= 0) {
    auditBadge_->setHidden(true);
  } else {
    auditBadge_->setTitle(std::to_string(count));
  }
}

double ContactViewController::groupAnswerSeconds() {
  // The wait for a group answer comes from config, 30 seconds unless set there.
  return static_cast<double>(platform::Config::shared().integer("groupAnswerSeconds", 30));
}

}  // namespace ql
