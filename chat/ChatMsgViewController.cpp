/*
 * Shows the user's conversations in a table, with two screens built on one base:
 * ChatMsgViewController lists every conversation with class groups first, and ClassMsgController
 * lists only class groups. The base builds the table, fills MessageCellV2 rows from msgList_, and
 * registers named notification observers that it removes on pop or destruction. It also fetches
 * the class groups through InitSystemGroupTask until the account is marked. Each screen re-reads
 * the list store on message and refresh notices, and tapping a row pushes a ChatController for
 * that conversation.
 */
#include "chat/ChatMsgViewController.h"

#include "chat/ChatController.h"
#include "chat/FaceFactory.h"
#include "chat/InitSystemGroupTask.h"
#include "chat/MessageCellV2.h"
#include "foundation/DateUtils.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "msgclient/MsgNotice.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/MsgListDao.h"
#include "store/SystemGroupMark.h"

namespace ql {

namespace {

// A class group is a group conversation (toType 2) whose group type is 1.
bool isClassGroup(const MsgListItem& item) { return item.toType == 2 && item.groupType == 1; }

// The user's class ids, whole and trimmed; empty entries match nothing.
std::vector<std::string> classIdsOf(const LoginedUser& user) {
  std::vector<std::string> ids;
  for (const auto& field :
       StringUtils::split(user.classId, ",").value_or(std::vector<std::string>{})) {
    auto id = StringUtils::trim(field).value_or("");
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

// Sets only the conversation target; callers add the group type and the time.
std::shared_ptr<ChatController> chatFor(const MsgListItem& item) {
  auto chat = std::make_shared<ChatController>();
  chat->toType = item.toType;
  chat->toId = item.toId.value_or("");
  return chat;
}

}  // namespace

ConversationListBase::~ConversationListBase() { removeObservers(); }

void ConversationListBase::buildViews() {
  const auto& screen = platform::Device::current();
  const double W = screen.screenWidth, H = screen.screenHeight;
  user_ = LoginedUser::getLoginedUser();
  root = std::make_shared<ui::View>(ui::Rect(0, 10, W, H - 64));
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, W, H - 74));
  tableView->setTableFooterView(std::make_shared<ui::View>());
  tableView->setDataSource(self<ConversationListBase>());
  tableView->setTableDelegate(self<ConversationListBase>());
  root->addSubview(tableView);
  view()->addSubview(root);
}

int ConversationListBase::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(msgList_.size());
}

double ConversationListBase::heightForRow(ui::TableView&, ui::IndexPath) {
  return MessageCellV2::kHeight;
}

std::shared_ptr<ui::TableViewCell> ConversationListBase::cellForRow(ui::TableView&,
                                                                    ui::IndexPath ip) {
  auto cell = std::make_shared<MessageCellV2>();
  cell->separatorInset = {};
  // A row outside the list gets an empty cell instead of reading past msgList_.
  if (ip.row >= 0 && ip.row < static_cast<int>(msgList_.size())) {
    fillCell(*cell, msgList_[ip.row], allIconsClassGroup(), contactTimeShown());
  }
  return cell;
}

void ConversationListBase::fillCell(MessageCellV2& cell, const MsgListItem& item,
                                    bool classGroupIcon, bool contactTime) const {
  const char* icon = "icon_touxiang_default";
  // The class-group icon is used for class groups, or for every row when the screen asks for it.
  // Other groups get the group icon, and everything else gets the person icon.
  if (classGroupIcon || isClassGroup(item)) {
    icon = "icon_wdbq_default";
  } else if (item.toType == 2) {
    icon = "icon_ptqz_default";
  }
  cell.icon->setImageNamed(icon);
  cell.title1->text = item.text1.value_or("");
  cell.title2->text = FaceFactory::sharedFaceFactory().replaceFaceMsg(item.text2).value_or("");
  auto when = item.modifyTime;
  // The contact time fills in only when the row has no modify time and the screen shows contact
  // times.
  if (!when && contactTime) when = item.contactModifyTime;
  cell.time->text = when ? DateUtils::getTimeSimpleStr(*when) : "";
  // The badge is shown only for one or more unread messages.
  cell.unreadPoint->setHidden(item.unreadNum < 1);
  cell.unreadPoint->text = std::to_string(item.unreadNum);
}

void ConversationListBase::fetchClassGroups(std::function<void()> done) {
  // Does nothing without a logged-in account or once that account is marked, so each load retries
  // until a fetch succeeds.
  if (!user_ || !user_->accountId) return;
  const std::string account = *user_->accountId;
  if (SystemGroupMark::isSet(account)) return;
  std::weak_ptr<ConversationListBase> weak = self<ConversationListBase>();
  std::make_shared<InitSystemGroupTask>()->run(
      [weak, account, done](const TaskResult&) {
        // A result that arrives after the screen is gone neither marks the account nor calls back.
        if (weak.expired()) return;
        // Marked before the re-read, so that a re-read that fetches again finds it set.
        SystemGroupMark::set(account);
        if (done) done();
      },
      [](const std::optional<TaskResult>&) {});  // tried again on the next load or refresh
}

// Replaces any earlier handler of the name, so repeated appearances register it once. The flag
// passed to `fn` is true only for a MsgNotice whose success is "1". Each name is remembered once
// for removeObservers.
void ConversationListBase::observe(const char* name,
                                   std::function<void(ConversationListBase&, bool)> fn) {
  TavuAppUtils::removeObserver(this, name);
  std::weak_ptr<ConversationListBase> weak = self<ConversationListBase>();
  TavuAppUtils::addObserver(
      this,
      [weak, fn](const platform::Notification& n) {
        auto s = weak.lock();
        if (!s) return;
        const MsgNotice* notice = MsgNotice::from(n.object);
        fn(*s, notice && notice->text("success") == "1");
      },
      name);
  if (std::find(observed_.begin(), observed_.end(), name) == observed_.end()) {
    observed_.push_back(name);
  }
}

void ConversationListBase::removeObservers() {
  for (const auto& name : observed_) TavuAppUtils::removeObserver(this, name);
  observed_.clear();
}

void ConversationListBase::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // Observers stay while another screen covers this one, and are removed only on a pop.
  if (isPopController()) removeObservers();
}

void ChatMsgViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("班级群聊");
  buildViews();
  readData();
  initSystemGroup();
}

void ChatMsgViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setDeckGestures(true);
  // Only a successful message notice re-reads the list; a refresh notice always re-reads, and a
  // group refresh fetches the class groups again.
  observe("MsgToClientPDU_NOTICE", [](ConversationListBase& s, bool success) {
    if (success) static_cast<ChatMsgViewController&>(s).readData();
  });
  observe("refresh_message_list",
          [](ConversationListBase& s, bool) { static_cast<ChatMsgViewController&>(s).readData(); });
  observe("refresh_group_list", [](ConversationListBase& s, bool) {
    static_cast<ChatMsgViewController&>(s).initSystemGroup();
  });
  // Re-reads on every appearance, so changes made in a chat show on return.
  readData();
}

void ChatMsgViewController::readData() {
  // The separator drawn after a deletion is removed before the list reloads.
  if (line) {
    line->removeFromSuperview();
    line.reset();
  }
  if (!user_) return;
  auto rows = MsgListDao::getMsgListsByAccountId(user_->accountId);
  const auto classIds = classIdsOf(*user_);
  std::vector<MsgListItem> classGroups, rest;
  // Class groups keep their store order at the top, followed by every other conversation in store
  // order.
  for (auto& row : rows) {
    if (isClassGroup(row)) {
      classGroups.push_back(std::move(row));
      continue;
    }
    // A group of one of the user's classes becomes a class group; it moves on the next reading.
    if (row.toType == 2 && row.toId &&
        std::find(classIds.begin(), classIds.end(), *row.toId) != classIds.end()) {
      MsgGroupItem group;
      group.uuid = row.toId;
      group.type = 1;
      MsgGroupDao::modifyGroupType(group);
    }
    rest.push_back(std::move(row));
  }
  msgList_ = std::move(classGroups);
  msgList_.insert(msgList_.end(), rest.begin(), rest.end());
  tableView->reloadData();
}

void ChatMsgViewController::initSystemGroup() {
  std::weak_ptr<ChatMsgViewController> weak = self<ChatMsgViewController>();
  fetchClassGroups([weak] {
    if (auto s = weak.lock()) s->readData();
  });
}

// The chat gets the row's group type and modify time, and each selection records one page view.
void ChatMsgViewController::didSelectRow(ui::TableView&, ui::IndexPath ip) {
  if (ip.row < 0 || ip.row >= static_cast<int>(msgList_.size())) return;
  const MsgListItem& item = msgList_[ip.row];
  auto chat = chatFor(item);
  chat->groupType = item.groupType;
  chat->modifyTime = item.modifyTime;
  if (auto nav = navigationController()) nav->push(chat, true);
  StatisticsTask::defaultStatTask()->pageviewStat(kPageView);
}

// Class-group rows cannot be edited, so they cannot be deleted.
bool ChatMsgViewController::canEditRow(ui::TableView&, ui::IndexPath ip) {
  return ip.row >= 0 && ip.row < static_cast<int>(msgList_.size()) &&
         msgList_[ip.row].groupType != 1;
}

void ChatMsgViewController::commitEditingStyle(ui::TableView& table, ui::EditingStyle style,
                                               ui::IndexPath ip) {
  if (style != ui::EditingStyle::Delete || !canEditRow(table, ip) || !user_) return;
  const MsgListItem item = msgList_[ip.row];
  MsgListDao::removeMsgListByAccountId(user_->accountId, item.toId);
  // The store deletes only the media files the client wrote for this conversation.
  MsgDetailDao::removeMsgByAccountId(user_->accountId, item.toId, true);
  msgList_.erase(msgList_.begin() + ip.row);
  table.deleteRows({ip}, ui::RowAnimation::Top);
  const double W = platform::Device::current().screenWidth;
  // Draws a half-point line under the last remaining row, at row count times the cell height, less
  // 0.5.
  line = StyleUtil::drawLine(tableView,
                             ui::Rect(0, msgList_.size() * MessageCellV2::kHeight - 0.5, W, 0.5));
}

void ClassMsgController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("班级群聊");
  buildViews();
  // The back button calls goHome instead of a plain pop.
  TavuAppUtils::addBackButton(self<ClassMsgController>(), [](ui::ViewController& vc) {
    TavuAppUtils::goHome(vc.navigationController(), 0);
  });
  initData();
}

void ClassMsgController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  observe("MsgToClientPDU_NOTICE", [](ConversationListBase& s, bool success) {
    if (success) static_cast<ClassMsgController&>(s).initData();
  });
  observe("refresh_message_list",
          [](ConversationListBase& s, bool) { static_cast<ClassMsgController&>(s).initData(); });
}

// Shows the stored class groups at once. If the account is not yet marked, it then fetches the
// class groups and reads the list again when the fetch ends.
void ClassMsgController::initData() {
  if (!user_) return;
  msgList_.clear();
  for (auto& row : MsgListDao::getMsgListsByAccountId(user_->accountId)) {
    if (isClassGroup(row)) msgList_.push_back(std::move(row));
  }
  tableView->reloadData();
  std::weak_ptr<ClassMsgController> weak = self<ClassMsgController>();
  fetchClassGroups([weak] {
    if (auto s = weak.lock()) s->initData();
  });
}

void ClassMsgController::didSelectRow(ui::TableView&, ui::IndexPath ip) {
  if (ip.row < 0 || ip.row >= static_cast<int>(msgList_.size())) return;
  auto chat = chatFor(msgList_[ip.row]);
  // Every row here is a class group, so the type is set to 1 without reading it from the row.
  chat->groupType = 1;
  if (auto nav = navigationController()) nav->push(chat, true);
}

}  // namespace ql
