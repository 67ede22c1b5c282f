/*
 * Shows a parent's messages grouped by day, one table section per day and one row per message. On
 * load it asks for the week list; a date chosen in the picker asks for that day's list. readList
 * rebuilds days_ from the reply and showList redraws. The sign button and the selection of a row
 * both report a message as read through SendTavuMsgTask, marking the shared Message record and any
 * cell shown for it. Voice rows play their clip through amrPlayer_. loading_ is shared by list
 * requests and sign taps, so neither starts while the other runs.
 */
#include "messages/boxes/TeacherSay4Parent.h"

#include "foundation/DateUtils.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "messages/boxes/HubDetails.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/MessageDetailLayout.h"
#include "messages/boxes/ReplyList.h"
#include "messages/boxes/TeacherSay4ParentLayout.h"
#include "messages/boxes/VoiceFrames.h"
#include "messages/compose/Message.h"
#include "messages/compose/SendTavuMsgTask.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"

namespace ql {

// One sign-button tap: the pop and the reply may end in either order.
struct TeacherSay4Parent::Sign {
  // Set once the sign button's pop animation has ended.
  bool popEnded = false;
  // Set when the sign request fails, so the pop's end then leaves the button unsigned.
  bool failed = false;
};

namespace {

// The statistics page id for a message type opened from the list; any other type logs no page
// view.
const char* pageViewOf(int type) {
  switch (type) {
    case 2:
      return "102001";
    case 3:
      return "102002";
    case 5:
      return "102003";
    case 12:
      return "102005";
    default:
      return nullptr;
  }
}

}  // namespace

void TeacherSay4Parent::viewDidLoad() {
  extendedLayout = false;  // the layout starts under the navigation bar
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(ui::Color::white());
  amrPlayer_ = AmrPlayer::make();
  amrPlayer_->setAmrPlayerDelegate(self<TeacherSay4Parent>());
  layout_ = std::make_shared<TeacherSay4ParentLayout>();
  view()->addSubview(layout_->m_InitView(self<TeacherSay4Parent>()));
  // The week list on load: no overlay is shown, only the layout's progress bar, which listDone
  // stops.
  refresh(true);
}

void TeacherSay4Parent::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void TeacherSay4Parent::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // Also when a detail covers the hub: its clip must not play on behind it.
  if (isPlaying_) amrPlayer_->stopPlay();
  platform::Analytics::shared().endLogPageView(kPageName);
}

std::optional<std::string> TeacherSay4Parent::accountId() {
  auto user = LoginedUser::getLoginedUser();
  // An account id that is empty after trimming counts as no logged-in user.
  if (!user || StringUtils::trim(user->accountId).value_or("").empty()) return std::nullopt;
  return user->accountId;
}

void TeacherSay4Parent::refresh(bool week) {
  // A running list request or sign request makes this call do nothing.
  if (loading_) return;
  auto account = accountId();
  if (!account) {
    // Nothing to ask for: the busy flag is never set, so it cannot stick.
    QL_LOGE("no logged-in user: the messages are not requested");
    Toast::makeText(view(), kFailedText, ToastDurationLong, ToastPositionBottom);
    if (layout_) layout_->progressBar->running = false;
    return;
  }
  // Only a day query shows the overlay; readList dismisses it under the same condition.
  if (!week) LoadingView::show("加载中...");
  loading_ = true;
  // With no picked date, a day query defaults to today's date text; the week query never sends a
  // date.
  if (date_.empty()) date_ = DateUtils::date2StringByDay(DateUtils::getNowDate());
  TavuApiHttpUrlString::QueryPairs pairs = {{"accountId", *account}};
  if (!week) pairs.push_back({"dateTime", date_});
  auto screen = self<TeacherSay4Parent>();
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl(week ? kWeekPath : kDayPath, std::move(pairs)), std::nullopt,
      [screen, week](bool ok, std::optional<Json> reply) { screen->readList(week, ok, reply); });
}

void TeacherSay4Parent::readList(bool week, bool ok, const std::optional<Json>& reply) {
  if (!week) LoadingView::dismiss();
  std::optional<const Json*> list;
  // list stays empty, meaning failure, when the reply is not accepted or "messageArray" is present
  // but not an array; it holds nullptr when that member is missing or null, which reads as an
  // empty list.
  if (ServerReply::acceptedAsText(ok, reply)) list = replyList(*reply, "messageArray");
  const bool good = list.has_value();
  const Json* array = good ? *list : nullptr;
  if (!good) {
    Toast::makeText(view(), kFailedText, ToastDurationLong, ToastPositionBottom);
    listDone();
    return;
  }
  // A good reply always replaces the days, so a quiet day never shows the week under it.
  days_.clear();
  if (array) {
    for (const auto& day : *array) {
      if (!day.is_object()) continue;
      // A day must be an object holding a "message" array; other shapes are skipped without
      // failing the reply.
      auto list = day.find("message");
      if (list == day.end() || !list->is_array()) continue;
      Day d;
      for (const auto& row : *list)
        if (row.is_object())
          d.messages.push_back(std::make_shared<Message>(messageFromParentHub(row)));
      // A day without object rows adds no section, so no header shows for it.
      if (d.messages.empty()) continue;
      const std::string date = StringUtils::memberText(day, "date").value_or("");
      auto parsed = DateUtils::string2Date(date, "yyyy-MM-dd");
      // The header is the date text, a space and its weekday; a date that does not parse keeps its
      // text with an empty weekday.
      d.header = date + " " + (parsed ? DateUtils::getWeekDay(*parsed) : "");
      days_.push_back(std::move(d));
    }
  }
  showList();
  listDone();
}

void TeacherSay4Parent::listDone() {
  // The line shows only for the first list; day queries have the overlay.
  if (layout_) layout_->progressBar->running = false;
  loading_ = false;
}

void TeacherSay4Parent::showList() {
  bool any = false;
  // Checked over all days, because removeRows can leave a day's section with no rows.
  for (const auto& d : days_) any = any || !d.messages.empty();
  auto& table = *layout_->tableView;
  table.separatorStyle =
      any ? ui::TableView::SeparatorStyle::SingleLine : ui::TableView::SeparatorStyle::None;
  table.separatorInset = {0, 74, 0, 0};
  layout_->emptyLabel->setHidden(any);
  table.reloadData();
}

// Returns the first message with that id across all days, or null. Signing and playing act only on
// records that are still listed.
std::shared_ptr<Message> TeacherSay4Parent::listed(const std::string& messageId) const {
  for (const auto& d : days_)
    for (const auto& m : d.messages)
      if (m->messageId == messageId) return m;
  return nullptr;
}

// The cell is looked up at the message's section (its day) and row. The result is null when the
// table gives no MessageCell at that index.
std::shared_ptr<MessageCell> TeacherSay4Parent::shownCell(const std::string& messageId) const {
  for (size_t s = 0; s < days_.size(); ++s) {
    const auto& list = days_[s].messages;
    for (size_t r = 0; r < list.size(); ++r) {
      if (list[r]->messageId != messageId) continue;
      return std::dynamic_pointer_cast<MessageCell>(
          layout_->tableView->cellForRow({static_cast<int>(s), static_cast<int>(r)}));
    }
  }
  return nullptr;
}

void TeacherSay4Parent::removeRows(const std::string& messageId) {
  bool removed = false;
  for (auto& d : days_) {
    // erase_if visits every day, but the removed flag lets only the first matching message go; a
    // later duplicate id stays. An emptied day keeps its section, and its header is then made with
    // the flag off.
    std::erase_if(d.messages, [&](const std::shared_ptr<Message>& m) {
      const bool hit = !removed && m->messageId == messageId;
      removed = removed || hit;
      return hit;
    });
  }
  if (removed) showList();
}

// Signing ------------------------------------------------------------------------------------

void TeacherSay4Parent::signMessage(const std::string& messageId) {
  // A list request or another sign in progress blocks the tap, and an empty id is never sent.
  if (loading_ || messageId.empty()) return;
  // Only a message of this list is signed, and only for a logged-in parent.
  auto message = listed(messageId);
  if (!message || !accountId()) return;
  // Set before the task runs: without a network it answers before it returns.
  loading_ = true;
  auto sign = std::make_shared<Sign>();
  // Held weakly, because the cell may be reused or dropped while the pop and the request run.
  std::weak_ptr<MessageCell> cell = shownCell(messageId);
  if (auto c = cell.lock()) {
    // The mark shows when the pop ends unless the request has already failed. If success arrives
    // first, the mark waits for the pop. If success arrives after the pop, the mark is already
    // there. If failure arrives first, the button reverts at once and the pop's end adds nothing.
    c->signBtn->popOutside(kPopSeconds, [sign, cell] {
      sign->popEnded = true;
      if (auto shown = cell.lock(); shown && !sign->failed)
        TeacherSay4ParentLayout::showSigned(*shown, true);
    });
  }
  std::weak_ptr<TeacherSay4Parent> weak = self<TeacherSay4Parent>();
  SendTavuMsgTask::defaultMsgTask()->readMessage(
      messageId, [weak, sign, cell, message](bool ok, std::optional<Json> reply) {
        auto screen = weak.lock();
        // A closed screen drops the reply: the record and the cell are left as they were.
        if (!screen) return;
        screen->loading_ = false;
        if (ServerReply::acceptedAsText(ok, reply)) {
          // Kept on the record, so a row built again still shows "已签收".
          message->readed = true;
          // A row scrolled away during the pop shows its mark now in its new cell.
          if (!cell.lock())
            if (auto shown = screen->shownCell(message->messageId))
              TeacherSay4ParentLayout::showSigned(*shown, true);
          return;
        }
        sign->failed = true;
        // After the toast, a shown cell reverts to unsigned, undoing a mark the pop may already
        // have set.
        Toast::makeText(kSignFailedText, ToastDurationShort);
        if (auto shown = cell.lock()) TeacherSay4ParentLayout::showSigned(*shown, false);
      });
}

void TeacherSay4Parent::signSilently(const std::shared_ptr<Message>& message) {
  // Unlike signMessage, there is no busy flag and no animation, and a failure stays silent; it is
  // used when a row is opened.
  if (message->messageId.empty() || !accountId()) return;
  std::weak_ptr<TeacherSay4Parent> weak = self<TeacherSay4Parent>();
  SendTavuMsgTask::defaultMsgTask()->readMessage(
      message->messageId, [weak, message](bool ok, std::optional<Json> reply) {
        if (!ServerReply::acceptedAsText(ok, reply)) return;
        message->readed = true;
        if (auto screen = weak.lock())
          if (auto cell = screen->shownCell(message->messageId))
            TeacherSay4ParentLayout::showSigned(*cell, true);
      });
}

// Table --------------------------------------------------------------------------------------

double TeacherSay4Parent::getCellHeight(const std::string& content) {
  // Measured in the 14-point system font within 190 wide, and at most 200 high.
  return StringUtils::getTextSize(content, ui::Font::system(14), {190, 200}).height;
}

int TeacherSay4Parent::numberOfSections(ui::TableView&) { return static_cast<int>(days_.size()); }

int TeacherSay4Parent::numberOfRows(ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(days_.size())) return 0;
  return static_cast<int>(days_[static_cast<size_t>(section)].messages.size());
}

double TeacherSay4Parent::heightForRow(ui::TableView& t, ui::IndexPath ip) {
  if (ip.row < 0 || ip.row >= numberOfRows(t, ip.section))
    return TeacherSay4ParentLayout::kRowHeight;
  const auto& m = *days_[static_cast<size_t>(ip.section)].messages[static_cast<size_t>(ip.row)];
  // Content measuring over 20 high takes the tall row. For example, a height of 17 keeps
  // kRowHeight and 34 takes kTallRowHeight.
  return getCellHeight(m.content) > 20 ? TeacherSay4ParentLayout::kTallRowHeight
                                       : TeacherSay4ParentLayout::kRowHeight;
}

double TeacherSay4Parent::heightForHeader(ui::TableView&, int) {
  return TeacherSay4ParentLayout::kHeaderHeight;
}

ui::View::Ptr TeacherSay4Parent::viewForHeader(ui::TableView&, int section) {
  // A section outside days_ gets a blank header with the flag off.
  if (section < 0 || section >= static_cast<int>(days_.size()))
    return TeacherSay4ParentLayout::makeHeader("", false);
  const auto& d = days_[static_cast<size_t>(section)];
  return TeacherSay4ParentLayout::makeHeader(d.header, !d.messages.empty());
}

std::shared_ptr<ui::TableViewCell> TeacherSay4Parent::cellForRow(ui::TableView& t,
                                                                 ui::IndexPath ip) {
  const int rows = numberOfRows(t, ip.section);
  // An index outside the rows gets a blank MessageCell.
  if (ip.row < 0 || ip.row >= rows) return std::make_shared<MessageCell>();
  const auto& m = days_[static_cast<size_t>(ip.section)].messages[static_cast<size_t>(ip.row)];
  // A new cell for every row: each places its own sign button and voice button.
  auto cell = TeacherSay4ParentLayout::makeCell(*m, ip.row == rows - 1);
  auto screen = self<TeacherSay4Parent>();
  const std::string id = m->messageId;
  // The message id is captured, not the index, so a tap after rows were removed still finds its
  // own message through listed, or nothing if that message is gone.
  cell->signBtn->addTarget<TeacherSay4Parent>(
      screen, ui::ControlEvent::TouchDown,
      [id](TeacherSay4Parent& s, ui::Control&) { s.signMessage(id); });
  if (m->homeWorkType == 1) {
    auto button = TeacherSay4ParentLayout::addVoiceButton(*cell, m->homeWorkVoiceLength);
    // Held weakly, so the button's own action does not keep the button alive.
    std::weak_ptr<ui::Button> weakButton = button;
    button->addTarget<TeacherSay4Parent>(screen, ui::ControlEvent::TouchUpInside,
                                         [id, weakButton](TeacherSay4Parent& s, ui::Control&) {
                                           s.voiceSoundsBtnClick(weakButton.lock(), id);
                                         });
  }
  return cell;
}

void TeacherSay4Parent::didSelectRow(ui::TableView& t, ui::IndexPath ip) {
  if (ip.row < 0 || ip.row >= numberOfRows(t, ip.section)) return;
  auto message = days_[static_cast<size_t>(ip.section)].messages[static_cast<size_t>(ip.row)];
  if (const char* id = pageViewOf(message->type))
    StatisticsTask::defaultStatTask()->pageviewStat(id);
  auto detail = HubDetails::make(
      message->type, {message, std::weak_ptr<MessageDetailOpener>(self<TeacherSay4Parent>()),
                      message->type == 12});
  // HubDetails::make may give nothing for a type; then no screen opens, but an unread row is still
  // reported read below.
  if (detail) {
    auto presenter = std::static_pointer_cast<ui::ViewController>(navigationController());
    if (!presenter) presenter = self<TeacherSay4Parent>();
    presenter->present(ui::NavigationController::withRoot(detail), true);
  }
  // Opening an unread row reports it read without the sign button's animation.
  if (!message->readed) signSilently(message);
}

// Voice --------------------------------------------------------------------------------------

void TeacherSay4Parent::voiceSoundsBtnClick(const std::shared_ptr<ui::Button>& button,
                                            const std::string& messageId) {
  auto message = listed(messageId);
  if (!button || !message) return;
  // One clip at a time: a running clip is stopped before this one starts, and this button is set
  // back to its still image.
  if (isPlaying_) {
    // Stopping reports the end, which resets the playing row's button.
    amrPlayer_->stopPlay();
    button->setBackgroundImageNamed(VoiceFrames::kNormal);
  }
  std::weak_ptr<TeacherSay4Parent> weak = self<TeacherSay4Parent>();
  std::weak_ptr<ui::Button> weakButton = button;
  amrPlayer_->startPlay(button, MessageDetailLayout::slashed(message->homeWorkVoiceUrl),
                        [weak, weakButton](bool playing) {
                          auto s = weak.lock();
                          if (!s) return;
                          s->isPlaying_ = playing;
                          if (playing) s->playSoundTimer_.start(weakButton.lock());
                        });
}

// The player's end report clears the flag and stops the button's timer.
void TeacherSay4Parent::amrPlayerPlayFinish(const std::string&) {
  isPlaying_ = false;
  playSoundTimer_.stop();
}

// Date query ---------------------------------------------------------------------------------

void TeacherSay4Parent::showDatePicker() {
  auto& picker = *layout_->datePicker;
  // A tap while the picker is already shown does nothing, so the date scrolled to is kept.
  if (!picker.isHidden()) return;
  // The real current moment is the latest day, so the picker never offers tomorrow.
  const auto now = DateUtils::now();
  picker.setMaximumDate(now);
  // The offered range is the past 365 days up to now, and the picker opens on now.
  picker.setMinimumDate(DateUtils::addDay(now, -365));
  picker.setDate(now);
  picker.setHidden(false);
  layout_->pickerBar->setHidden(false);
}

void TeacherSay4Parent::hideDatePicker() {
  layout_->datePicker->setHidden(true);
  layout_->pickerBar->setHidden(true);
}

void TeacherSay4Parent::getMessageByDay() {
  // The picked date as "yyyy-MM-dd" becomes dateTime, and refresh(false) then queries that single
  // day.
  date_ = DateUtils::date2StringByLocalFormat(layout_->datePicker->date(), "yyyy-MM-dd");
  hideDatePicker();
  refresh(false);
}

}  // namespace ql
