#include "messages/boxes/TeacherSayPage.h"

#include <fmt/format.h>

#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "messages/boxes/CommentInbox.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/MessageInbox.h"
#include "messages/boxes/OutboxList.h"
#include "messages/compose/Message.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

struct RowInfo {
  const char* title;
  const char* icon;
  int kind;
  bool bySender;  // the line names the sender, else the receivers
  bool badge;
  const char* countKey;  // where the badge's count is kept, if anywhere
};

constexpr RowInfo kRows[TeacherSayPage::kRowCount] = {
    {"同事留言", "icon_lss_tsly", 11, true, true, "messageInbox"},
    {"班级通知", "icon_lss_bjtz", 2, false, true, nullptr},
    {"班级作业", "icon_lss_bjzy", 3, false, false, nullptr},
    {"日常表现", "icon_lss_rcbx", 12, false, true, "commentInbox"},
};

}  // namespace

TeacherSayPage::TeacherSayPage() = default;
TeacherSayPage::~TeacherSayPage() = default;

void TeacherSayPage::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  auto user = LoginedUser::getLoginedUser();
  const bool classCharge = user && user->isClassChargeTeacherBOOL();
  const bool course = user && user->isCourseChargeTeacherBOOL();
  visible_[kColleagueRow] = true;
  visible_[kNoticeRow] =
      classCharge || (user && (user->isGradeChargeTeacherBOOL() || user->isSchoolAdminBOOL()));
  visible_[kHomeworkRow] = classCharge || course;
  visible_[kCommentRow] = classCharge || course;
  unreadDictionary_.clear();

  int shown = 0;
  for (bool v : visible_) shown += v ? 1 : 0;
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect{0, 0, ui::Screen::bounds().width(), kRowHeight * shown});
  tableView_->setBackgroundColor(ui::Color::white());
  tableView_->scrollEnabled = false;
  tableView_->rowHeight = kRowHeight;
  tableView_->separatorInset = {0, 74, 0, 0};
  tableView_->setDataSource(self<TeacherSayPage>());
  tableView_->setTableDelegate(self<TeacherSayPage>());
  view()->addSubview(tableView_);
  loadLatestMsgs();
}

void TeacherSayPage::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  platform::Analytics::shared().beginLogPageView(kPageName);
  refreshBadges();
}

void TeacherSayPage::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kPageName);
}

void TeacherSayPage::refreshBadges() {
  for (int row : {kColleagueRow, kCommentRow}) {
    auto cell = std::dynamic_pointer_cast<MessageCell>(tableView_->cellForRow({0, row}));
    if (!cell) continue;
    const auto it = unreadDictionary_.find(kRows[row].countKey);
    const std::string stored = it == unreadDictionary_.end() ? std::string() : it->second;
    const bool show = StringUtils::toInteger(Json(stored)) >= 1;
    cell->unreadPoint->setHidden(!show);
    if (show) cell->unreadPoint->setText(stored);
  }
}

void TeacherSayPage::loadLatestMsgs() {
  if (loading_) return;
  loading_ = true;
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->accountId || user->accountId->empty()) {
    QL_LOGE("no logged-in account: the latest messages are not requested");
    readLatest(false, std::nullopt);
    return;
  }
  auto screen = self<TeacherSayPage>();
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl(kPath, {{"accountId", *user->accountId}}), std::nullopt,
      [screen](bool ok, std::optional<Json> reply) { screen->readLatest(ok, reply); });
}

void TeacherSayPage::readLatest(bool ok, const std::optional<Json>& reply) {
  bool accepted = ServerReply::acceptedAsText(ok, reply);
  const Json* list = nullptr;
  if (accepted) {
    auto it = reply->find("objectMsgList");
    if (it != reply->end() && !it->is_null()) {
      if (it->is_array())
        list = &*it;
      else
        accepted = false;  // a reply of the wrong shape
    }
  }
  if (accepted) {
    std::vector<Message> items;
    if (list)
      for (const auto& item : *list)
        if (item.is_object()) items.push_back(messageFromTeacherHub(item));
    if (!items.empty()) messageArray_ = std::move(items);
  } else {
    Toast::makeText(view(), kFailedText, ToastDurationLong);
    faild_ = true;
  }
  loaded_ = true;
  loading_ = false;
  tableView_->reloadData();
}

int TeacherSayPage::numberOfRows(ui::TableView&, int) { return kRowCount; }

double TeacherSayPage::heightForRow(ui::TableView&, ui::IndexPath ip) {
  return ip.row >= 0 && ip.row < kRowCount && rowVisible(ip.row) ? kRowHeight : 0;
}

std::shared_ptr<ui::TableViewCell> TeacherSayPage::cellForRow(ui::TableView&, ui::IndexPath ip) {
  // A new cell for every display: nothing of an earlier row is left on it.
  auto cell = std::make_shared<MessageCell>();
  if (ip.row < 0 || ip.row >= kRowCount) return cell;
  const RowInfo& info = kRows[ip.row];
  const double W = ui::Screen::bounds().width();
  const auto lineFrame = cell->title2->frame();
  cell->title2->setFrame({lineFrame.x(), lineFrame.y(), 238, lineFrame.height()});
  const auto timeFrame = cell->time->frame();
  cell->time->setFrame(
      {MessageCell::kListTimeLeft, timeFrame.y(), MessageCell::kListTimeWidth, timeFrame.height()});
  cell->unreadPoint->setHidden(true);
  cell->imgWorkIcon->setHidden(true);
  cell->voiceWorkIcon->setHidden(true);

  std::string line;
  std::string time;
  if (faild_) line = kFailedText;
  if (!loaded_) {
    line = kLoadingText;
    auto sweep = std::make_shared<ui::ShimmerView>(ui::Rect{
        cell->title2->frame().x(), cell->title2->frame().y(), 90, cell->title2->frame().height()});
    sweep->opacity = 0.3;
    sweep->speed = 250;
    cell->contentView()->addSubview(sweep);
    sweep->setContentView(cell->title2);
    cell->title2->setFrame({0, 0, 238, cell->title2->frame().height()});
    sweep->shimmering = true;
  }
  cell->title1->setText(info.title);
  cell->icon->setImageNamed(info.icon);
  if (messageArray_) {
    for (const auto& m : *messageArray_) {
      if (m.type != info.kind) continue;
      line = (info.bySender ? m.fromUserName : m.receiverName) + "：" + m.content;
      time = m.creationTime;
      if (info.badge && m.unReadMsgCount > 0) {
        const std::string count = fmt::format("{}", m.unReadMsgCount);
        cell->unreadPoint->setHidden(false);
        cell->unreadPoint->setText(count);
        if (info.countKey) unreadDictionary_[info.countKey] = count;
      }
    }
  }
  if (!rowVisible(ip.row)) cell->setHidden(true);
  cell->title2->setText(line.empty() ? kNothingText : line);
  if (!time.empty()) {
    // A time that does not read as "yyyy-MM-dd HH:mm" shows nothing.
    const auto date = DateUtils::string2Date(time, "yyyy-MM-dd HH:mm");
    cell->time->setText(date ? DateUtils::getTimeSimpleStr(*date) : std::string());
  }
  if (ip.row == kCommentRow)
    StyleUtil::drawLine(cell->contentView(), {0, kRowHeight - 0.5, W, 0.5});
  return cell;
}

void TeacherSayPage::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  auto nav = navigationController();
  if (!nav) return;
  switch (ip.row) {
    case kColleagueRow: {
      auto inbox = std::make_shared<MessageInbox>();
      inbox->page = self<TeacherSayPage>();
      nav->push(inbox, true);
      StatisticsTask::defaultStatTask()->pageviewStat(kInboxModuleId);
      break;
    }
    case kNoticeRow:
      nav->push(std::make_shared<NoticeOutbox>(), true);
      break;
    case kHomeworkRow:
      nav->push(std::make_shared<HomeworkOutbox>(), true);
      break;
    case kCommentRow: {
      auto inbox = std::make_shared<CommentInbox>();
      inbox->page = self<TeacherSayPage>();
      nav->push(inbox, true);
      break;
    }
    default:
      break;
  }
}

}  // namespace ql
