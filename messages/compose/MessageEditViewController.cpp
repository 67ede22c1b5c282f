/*
 * Runs the form composer. viewDidLoad takes the mode from `type` and `messageType`, loads from the
 * in-memory cache the last message this account sent in that mode, and builds all nine rows once,
 * hiding the ones the mode does not show. Tapping a row opens the grade or class picker, the
 * recipient chooser or the template picker; these hand their results back through the setters, and
 * viewWillAppear writes them into the rows. send reads the rows into a Message; on success didSend
 * caches that record, clears every choice and rebuilds the rows empty.
 */
#include "messages/compose/MessageEditViewController.h"

#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "messages/compose/AddressList4TavuMsg.h"
#include "messages/compose/GetReceiversTask.h"
#include "messages/compose/MessageEditViewControllerLayout.h"
#include "messages/compose/SendTavuMsgTask.h"
#include "messages/compose/TavuMsgCell.h"
#include "messages/compose/TemplateViewController.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// Label and placeholder of one form row, looked up by Row value, so kLooks must follow the enum's
// order from kSubjectRow to kTemplateRow.
struct RowLook {
  const char* label;
  const char* placeholder;
};

// Labels and placeholders of rows 0-7 (the content row has its own).
constexpr RowLook kLooks[] = {
    {"科目", "请选择科目"},     {"年级", "请选择年级"}, {"班级", "请选择班级"},
    {"收件人", "请选择联系人"}, {"签名", ""},           {"是否保存到个人模板", ""},
    {"是否发送给自己", ""},     {"选择模板", "可不选"},
};

// Hands the chosen names and ";" to StringUtils::compose, giving the text shown in the grade or
// class row.
std::string joined(const std::vector<std::string>& names) {
  return StringUtils::compose(names, std::string(";"));
}

// Full screen height; contentHeight subtracts the 64-point bars and the shown rows from it.
double screenHeight() { return ui::Screen::bounds().height(); }

}  // namespace

MessageEditViewController::MessageEditViewController() = default;

// Removes the two keyboard observers that observeKeyboard registered for this controller.
MessageEditViewController::~MessageEditViewController() {
  TavuAppUtils::removeObserver(this, ui::kKeyboardWillShowNotification);
  TavuAppUtils::removeObserver(this, ui::kKeyboardWillHideNotification);
}

// messageType is checked before type: messageType 11 makes a colleague message whatever the type,
// and messageType 12 or type 1 makes a remark. Any other combination, type 0 included, falls to
// Other.
MessageEditViewController::Mode MessageEditViewController::mode() const {
  if (messageType == 11) return Mode::Colleague;
  if (messageType == 12 || type == 1) return Mode::Remark;
  if (type == 2) return Mode::Notice;
  if (type == 3) return Mode::TextHomework;
  return Mode::Other;
}

// Maps the mode to the Message kind constants: Colleague to kMessage (1), Remark to
// kDailyPerformance (4), Notice to kNotice (2).
int32_t MessageEditViewController::kind() const {
  switch (mode()) {
    case Mode::Colleague:
      return Message::kMessage;
    case Mode::Remark:
      return Message::kDailyPerformance;
    case Mode::Notice:
      return Message::kNotice;
    default:
      return 0;  // the text homework has no kind of its own: the send task refuses it
  }
}

// Each list ends with the content row, and rowsAboveContent relies on that when it counts the rows
// before it. Only a school admin's notice shows the grade row, because only an admin's reply
// carries grades.
std::vector<int> MessageEditViewController::shownRows() const {
  const bool admin = user_ && user_->isSchoolAdminBOOL();
  switch (mode()) {
    case Mode::Colleague:
      return {kReceiverRow, kSignRow, kSaveTemplateRow, kSendSelfRow, kTemplateRow, kContentRow};
    case Mode::Remark:
      return {kReceiverRow, kSignRow, kSaveTemplateRow, kTemplateRow, kContentRow};
    case Mode::Notice:
      if (admin)
        return {kGradeRow, kClassRow, kSignRow, kSaveTemplateRow, kTemplateRow, kContentRow};
      return {kClassRow, kSignRow, kSaveTemplateRow, kTemplateRow, kContentRow};
    case Mode::TextHomework:
      return {kSubjectRow, kSignRow, kSaveTemplateRow, kTemplateRow, kContentRow};
    case Mode::Other:
      break;
  }
  return {kSignRow, kSaveTemplateRow, kTemplateRow, kContentRow};
}

// Each mode with a kind has its own key per account, so a remark never prefills a colleague
// message. An empty key turns off both the prefill in viewDidLoad and the store in didSend.
std::string MessageEditViewController::cacheKey() const {
  if (!user_ || !user_->accountId) return {};  // nobody's message is kept for the next form
  const std::string account = *user_->accountId;
  switch (mode()) {
    case Mode::Colleague:
      return CacheKeys::make(CacheKeys::kTslyMessage, account);
    case Mode::Remark:
      return CacheKeys::make(CacheKeys::kRcbxMessage, account);
    case Mode::Notice:
      return CacheKeys::make(CacheKeys::kBjtzMessage, account);
    default:
      return {};
  }
}

void MessageEditViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The form and its geometry start below the bars.
  extendedLayout = false;
  // Must be read before cacheKey and buildRows run: the account id forms the cache key, and the
  // admin flag decides the notice's rows.
  user_ = LoginedUser::getLoginedUser();
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // Checks messageType before type, in the same order as mode().
  if (messageType == 11) {
    setTitle("给同事留言");
  } else if (messageType == 12) {
    setTitle("发日常表现");
  } else if (type == 2) {
    setTitle("发班级通知");
  } else if (type == 3) {
    setTitle("发家庭作业");
  } else {
    setTitle("发家校消息");
  }
  observeKeyboard();
  // The layout must exist before buildRows reloads its table and before the receivers' reply adds
  // pickers to the view.
  layout_ = std::make_shared<MessageEditViewControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<MessageEditViewController>()));
  // Only a notice fetches grades and classes; the reply builds both pickers hidden.
  if (mode() == Mode::Notice) loadReceivers();
  if (const std::string key = cacheKey(); !key.empty()) {
    // The cache holds std::any. If there is no value, or the value is not a Message, cacheMsg_
    // stays empty and no row is prefilled.
    std::any cached = CacheUtils::sharedInstance().get(key);
    if (auto m = std::any_cast<Message>(&cached)) cacheMsg_ = *m;
  }
  // The rows are built once here (and again after a send), so that the cached values never come
  // back over the user's later choices.
  buildRows();
}

// Removes earlier registrations first, so calling this again does not register the handlers twice.
// The handlers hold only a weak pointer, so a notification that arrives after the controller is
// gone does nothing.
void MessageEditViewController::observeKeyboard() {
  std::weak_ptr<MessageEditViewController> weak = self<MessageEditViewController>();
  for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillHideNotification}) {
    TavuAppUtils::removeObserver(this, name);
  }
  TavuAppUtils::addObserver(
      this,
      [weak](const platform::Notification& n) {
        // Passes the y of the keyboard's end frame, its top edge, which keyboardWillShow uses to
        // size the content row.
        if (auto s = weak.lock()) s->keyboardWillShow(ui::Keyboard::endFrame(n).y());
      },
      ui::kKeyboardWillShowNotification);
  TavuAppUtils::addObserver(
      this,
      [weak](const platform::Notification&) {
        if (auto s = weak.lock()) s->keyboardWillHide();
      },
      ui::kKeyboardWillHideNotification);
}

// Writes back what the template picker or recipient chooser handed over while this screen was
// covered. The size checks skip this until every row exists.
void MessageEditViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (!content_.empty() && rows_.size() == kRowCount) {
    auto& contentRow = *rows_[kContentRow];
    contentRow.textView->setText(content_);
    contentRow.textViewPlaceHolder->setHidden(true);
    rows_[kTemplateRow]->textField->setText(content_);
  }
  if (!receiverName_.empty() && rows_.size() == kRowCount) {
    rows_[kReceiverRow]->textField->setText(receiverName_);
  }
  // The page view is logged under the title, which pairs it with endLogPageView in
  // viewWillDisappear.
  platform::Analytics::shared().beginLogPageView(title());
}

void MessageEditViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(title());
}

// Counts the shown rows minus the content row; e.g. a colleague message shows 6 rows, giving 5.
int MessageEditViewController::rowsAboveContent() const {
  return static_cast<int>(shownRows().size()) - 1;
}

// Height left for the content row. E.g. a remark has 4 rows above the content, so this is the
// screen height minus 64 minus four row heights.
double MessageEditViewController::contentHeight() const {
  return screenHeight() - 64 - TavuMsgCell::kHeight * rowsAboveContent();
}

// Builds one row's cell whether or not the mode shows it; buildRows hides the rest. The content
// row gets the text view sized by contentHeight, the two switch rows get a switch, the sign row
// stays editable, and every other row is a read-only tap target.
std::shared_ptr<TavuMsgCell> MessageEditViewController::makeRow(int row) {
  auto cell = std::make_shared<TavuMsgCell>();
  auto title = cell->textLabel();
  title->font = ui::Font::system(15);
  if (row == kContentRow) {
    cell->initTavuMsgCell(false, false, true, false, "");
    cell->selectionStyle = ui::SelectionStyle::None;
    cell->label->setText("内容");
    cell->label->font = ui::Font::system(15);
    cell->label->setFrame({15, 0, 60, TavuMsgCell::kHeight});
    cell->label->setHidden(false);
    const double h = contentHeight();
    cell->textView->setFrame({75, 5, 230, h});
    cell->textViewPlaceHolder->setFrame({75, 5, 230, h});
    return cell;
  }
  const bool isSwitch = row == kSaveTemplateRow || row == kSendSelfRow;
  cell->initTavuMsgCell(!isSwitch, isSwitch, false, false, "");
  title->setText(kLooks[row].label);
  if (isSwitch) {
    cell->selectionStyle = ui::SelectionStyle::None;
    // Without a prefill, save-template starts on and send-self starts off.
    cell->switchBtn->setOn(row == kSaveTemplateRow);
    return cell;
  }
  if (row == kSignRow) {
    // An empty sign field shows the user's name as its hint, but buildMessage sends only the
    // field's own text.
    cell->textField->placeholder = user_ ? user_->name.value_or("") : "";
    cell->selectionStyle = ui::SelectionStyle::None;
    return cell;
  }
  // The choosing rows show their value; the row itself is what the user taps.
  cell->textField->placeholder = kLooks[row].placeholder;
  cell->textField->setEnabled(false);
  cell->textField->setUserInteractionEnabled(false);
  cell->accessoryType = ui::AccessoryType::DisclosureIndicator;
  return cell;
}

// Runs only while cacheMsg_ is set and no send has reset the table.
void MessageEditViewController::prefill(int row, TavuMsgCell& cell) {
  const Message& m = *cacheMsg_;
  switch (row) {
    case kGradeRow:
      cell.textField->setText(m.gradeName);
      // Only the ids are restored here. The names are filled in when buildPicker finds these ids
      // in the server's list; until then buildMessage ignores the grade choice.
      if (!m.gradeName.empty() && !m.gradeIdArray.empty()) selectedGradeIds_ = m.gradeIdArray;
      break;
    case kClassRow:
      cell.textField->setText(m.className);
      if (!m.className.empty() && !m.classIdArray.empty()) selectedClassIds_ = m.classIdArray;
      break;
    // Overwrites the contents of the list object the chooser shares, rather than replacing the
    // object.
    case kReceiverRow:
      cell.textField->setText(m.receiverName);
      *receiverIds_ = m.reveiverIdArray;
      break;
    case kSignRow:
      cell.textField->setText(m.smsSign);
      break;
    case kSaveTemplateRow:
      cell.switchBtn->setOn(m.saveTemplate);
      break;
    case kSendSelfRow:
      cell.switchBtn->setOn(m.sendSelf);
      break;
    case kContentRow:
      cell.textView->setText(m.content);
      cell.textViewPlaceHolder->setHidden(true);
      break;
    default:
      break;
  }
}

// Always builds all kRowCount cells, so rows_ can be indexed by Row. Rows the mode does not show
// are hidden, and heightForRow gives them zero height.
void MessageEditViewController::buildRows() {
  const auto shown = shownRows();
  rows_.clear();
  for (int row = 0; row < kRowCount; ++row) {
    auto cell = makeRow(row);
    if (cacheMsg_ && !resetTable_) prefill(row, *cell);
    if (std::find(shown.begin(), shown.end(), row) == shown.end()) cell->setHidden(true);
    rows_.push_back(cell);
  }
  layout_->tableView->reloadData();
}

int MessageEditViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> MessageEditViewController::cellForRow(ui::TableView&,
                                                                         ui::IndexPath ip) {
  // An index outside rows_ gets a blank cell instead of reading past the vector.
  if (ip.row < 0 || ip.row >= static_cast<int>(rows_.size())) {
    return std::make_shared<TavuMsgCell>();
  }
  return rows_[ip.row];
}

// Hidden rows get zero height, so the table shows only the mode's rows while the Row indices stay
// fixed.
double MessageEditViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  const auto shown = shownRows();
  if (std::find(shown.begin(), shown.end(), ip.row) == shown.end()) return 0;
  return ip.row == kContentRow ? contentHeight() : TavuMsgCell::kHeight;
}

void MessageEditViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  switch (ip.row) {
    case kSubjectRow:
      view()->endEditing(true);
      // The subject row has no picker; tapping it only shows kNoSubjectsText.
      Toast::makeText(kNoSubjectsText);
      break;
    case kGradeRow:
    case kClassRow:
      view()->endEditing(true);
      // Shows the tapped picker, rebuilt with the current choice ticked, and hides the other so
      // only one is on screen.
      buildPicker(ip.row == kGradeRow, true);
      if (auto other = ip.row == kGradeRow ? layout_->classPicker : layout_->gradePicker) {
        other->setHidden(true);
      }
      break;
    case kReceiverRow:
      pushChooser();
      break;
    case kTemplateRow:
      view()->endEditing(true);
      pushTemplates();
      break;
    default:
      break;
  }
}

// Asks for the notice's grade and class lists; applyReceivers handles the reply.
void MessageEditViewController::loadReceivers() {
  std::weak_ptr<MessageEditViewController> weak = self<MessageEditViewController>();
  // A reply after the screen has gone does nothing.
  std::make_shared<GetReceiversTask>()->getReceivers4Bjtz(
      [weak](bool ok, std::optional<Json> reply) {
        if (auto s = weak.lock()) s->applyReceivers(ok, reply);
      });
}

void MessageEditViewController::applyReceivers(bool ok, const std::optional<Json>& reply) {
  // Both lists are emptied before the reply is checked, so a refused reply leaves them empty and
  // returns without rebuilding the pickers.
  gradeArray_.clear();
  classArray_.clear();
  if (!ServerReply::accepted(ok, reply)) return;
  // Skips members that are not objects, and turns a missing id or name into empty text.
  auto readClasses = [this](const Json& list, std::vector<std::string>* ids) {
    if (!list.is_array()) return;
    for (const auto& c : list) {
      if (!c.is_object()) continue;
      Clazz clazz;
      clazz.classId = StringUtils::memberText(c, "classId").value_or("");
      clazz.className = StringUtils::memberText(c, "className").value_or("");
      if (ids) ids->push_back(*clazz.classId);
      classArray_.push_back(std::move(clazz));
    }
  };
  // An admin's reply nests classes under grades. All of them go into one flat classArray_, while
  // gradeId2ClassArray_ maps each grade id to its class ids and goes to the send task with the
  // message.
  if (user_ && user_->isSchoolAdminBOOL()) {
    gradeId2ClassArray_ = GradeClasses{};
    const Json grades = reply->value("objectGradeList", Json::array());
    for (const auto& g : grades.is_array() ? grades : Json::array()) {
      if (!g.is_object()) continue;
      Grade grade;
      grade.gradeId = StringUtils::memberText(g, "gradeId").value_or("");
      grade.gradeName = StringUtils::memberText(g, "gradeName").value_or("");
      auto& ids = (*gradeId2ClassArray_)[grade.gradeId];
      readClasses(g.value("objectClassList", Json::array()), &ids);
      gradeArray_.push_back(std::move(grade));
    }
  } else {
    readClasses(reply->value("objectClassList", Json::array()), nullptr);
  }
  // Both pickers are rebuilt hidden, with any cached ids ticked.
  buildPicker(true, false);
  buildPicker(false, false);
}

// Replaces the old picker of that kind, ticks the entries whose id is in the current choice and
// recomputes the chosen names. E.g. with chosen ids {"a","c"} and classes a, b, c, positions 0 and
// 2 are ticked and their names kept.
void MessageEditViewController::buildPicker(bool grades, bool show) {
  auto& slot = grades ? layout_->gradePicker : layout_->classPicker;
  if (slot) slot->removeFromSuperview();
  std::vector<std::string> entries, ids;
  if (grades) {
    for (const auto& g : gradeArray_) {
      entries.push_back(g.gradeName);
      ids.push_back(g.gradeId);
    }
  } else {
    for (const auto& c : classArray_) {
      entries.push_back(c.className.value_or(""));
      ids.push_back(c.classId.value_or(""));
    }
  }
  const auto& chosen = grades ? selectedGradeIds_ : selectedClassIds_;
  auto& chosenNames = grades ? selectedGradeNames_ : selectedClassNames_;
  slot = MessageEditViewControllerLayout::makePicker(entries);
  chosenNames.clear();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (std::find(chosen.begin(), chosen.end(), ids[i]) == chosen.end()) continue;
    slot->ticked[i] = true;
    chosenNames.push_back(entries[i]);
  }
  std::weak_ptr<MessageEditViewController> weak = self<MessageEditViewController>();
  // The callback holds a weak pointer and passes the ticked positions to choose.
  slot->onConfirm = [weak, grades](std::vector<size_t> positions) {
    if (auto s = weak.lock()) s->choose(grades, positions);
  };
  view()->addSubview(slot);
  slot->setHidden(!show);
}

void MessageEditViewController::choose(bool grades, const std::vector<size_t>& positions) {
  // Confirming with nothing ticked clears both the grade and the class choice.
  if (positions.empty()) {
    clearChoice(true);
    clearChoice(false);
    return;
  }
  std::vector<std::string> ids, names;
  for (size_t i : positions) {
    // Positions beyond the current list are skipped.
    if (grades && i < gradeArray_.size()) {
      ids.push_back(gradeArray_[i].gradeId);
      names.push_back(gradeArray_[i].gradeName);
    } else if (!grades && i < classArray_.size()) {
      ids.push_back(classArray_[i].classId.value_or(""));
      names.push_back(classArray_[i].className.value_or(""));
    }
  }
  // Grades and classes exclude each other.
  clearChoice(!grades);
  (grades ? selectedGradeIds_ : selectedClassIds_) = ids;
  (grades ? selectedGradeNames_ : selectedClassNames_) = names;
  // Shows the chosen names joined with ";" in the matching row.
  rows_[grades ? kGradeRow : kClassRow]->textField->setText(joined(names));
}

void MessageEditViewController::clearChoice(bool grades) {
  (grades ? selectedGradeIds_ : selectedClassIds_).clear();
  (grades ? selectedGradeNames_ : selectedClassNames_).clear();
  // The size check keeps this from indexing rows_ before the rows are built.
  if (rows_.size() == kRowCount) rows_[grades ? kGradeRow : kClassRow]->textField->setText("");
}

// The chooser gets the same shared id and name lists, so its edits appear here without a copy. The
// display name comes back through setReceiverName.
void MessageEditViewController::pushChooser() {
  auto chooser = std::make_shared<AddressList4TavuMsg>();
  chooser->messageType = messageType;
  chooser->viewController = self<MessageEditViewController>();
  chooser->selectUserIds = receiverIds_;
  chooser->selectUserNames = relReceiverNames_;
  if (auto nav = navigationController()) nav->push(chooser, true);
}

// The picker hands its text back through setContent, and viewWillAppear then writes it into the
// content row.
void MessageEditViewController::pushTemplates() {
  auto picker = std::make_shared<TemplateViewController>();
  picker->type = type;
  picker->messageType = messageType;
  picker->viewController = self<MessageEditViewController>();
  if (auto nav = navigationController()) nav->push(picker, true);
}

// Assumes rows_ holds every row.
std::string MessageEditViewController::rowText(int row) const {
  return rows_[row]->textField->text();
}

// Fields common to every mode come first. The mode then adds only what its shown rows hold, so
// values in hidden rows never reach the message.
Message MessageEditViewController::buildMessage() const {
  Message m;
  m.type = kind();
  m.reveiverIdArray = *receiverIds_;
  m.smsSign = rowText(kSignRow);
  m.saveTemplate = rows_[kSaveTemplateRow]->switchBtn->isOn();
  m.content = rows_[kContentRow]->textView->text();
  switch (mode()) {
    case Mode::Colleague:
      m.sendSelf = rows_[kSendSelfRow]->switchBtn->isOn();
      m.receiverName = rowText(kReceiverRow);
      break;
    case Mode::Remark:
      m.receiverName = rowText(kReceiverRow);
      break;
    case Mode::Notice:
      // A grade choice counts once the grade list has named it.
      if (!selectedGradeNames_.empty()) {
        m.gradeName = rowText(kGradeRow);
        m.gradeIdArray = selectedGradeIds_;
      }
      // A notice always carries the class name and ids; both are empty when no class was chosen.
      m.className = rowText(kClassRow);
      m.classIdArray = selectedClassIds_;
      break;
    default:
      break;
  }
  return m;
}

void MessageEditViewController::send() {
  // Ignored while a send is running or before the rows exist.
  if (isSending_ || rows_.size() != kRowCount) return;
  // Set first: a send without network completes before the task returns.
  isSending_ = true;
  LoadingView::show(kSendingText);
  view()->endEditing(true);
  // A shared pointer captured by the callback keeps this record alive until didSend, after this
  // function has returned.
  auto message = std::make_shared<Message>(buildMessage());
  std::weak_ptr<MessageEditViewController> weak = self<MessageEditViewController>();
  SendTavuMsgTask::defaultMsgTask()->sendMessage(
      *message, gradeId2ClassArray_, [weak, message](bool ok, std::optional<std::string>) {
        if (auto s = weak.lock()) {
          s->didSend(ok, *message);
        } else {
          // If the controller is gone, this still dismisses the loading overlay that send showed.
          LoadingView::dismiss();
        }
      });
}

void MessageEditViewController::didSend(bool ok, const Message& message) {
  LoadingView::dismiss();
  isSending_ = false;
  // On failure the task has toasted and the form keeps everything.
  if (!ok) return;
  if (const std::string key = cacheKey(); !key.empty()) {
    // The sent record, not the form, is cached, so the next form of this mode for this account
    // prefills from it.
    CacheUtils::sharedInstance().put(key, message);
  }
  DoneView::show(view(), kSentText);
  // From here on buildRows skips the prefill, so the rebuilt rows come up empty rather than
  // refilled from cacheMsg_.
  resetTable_ = true;
  // The next message chooses its recipients afresh; the cache still holds this one.
  receiverIds_->clear();
  relReceiverNames_->clear();
  receiverName_.clear();
  content_.clear();
  for (bool grades : {true, false}) {
    (grades ? selectedGradeIds_ : selectedClassIds_).clear();
    (grades ? selectedGradeNames_ : selectedClassNames_).clear();
  }
  buildRows();
}

// Hides both pickers, then fits the content row between the rows above it and the keyboard. The
// room is the keyboard top minus 64, minus the table top, the rows above and 5 points. Below
// kMinContentHeight (50), the table slides up by the shortfall plus 10 and the row takes 50; e.g.
// a room of 30 lifts the table by 30.
void MessageEditViewController::keyboardWillShow(double keyboardTop) {
  for (const auto& picker : {layout_->gradePicker, layout_->classPicker}) {
    if (picker) picker->setHidden(true);
  }
  const auto& table = layout_->tableView;
  const double top = table->frame().y();
  const double room = (keyboardTop - 64) - (top + TavuMsgCell::kHeight * rowsAboveContent() + 5);
  auto& contentRow = *rows_[kContentRow];
  double height = room;
  if (room < kMinContentHeight) {
    const double lift = (kMinContentHeight - room) + 10;
    ui::View::animate(kKeyboardSeconds, [&] {
      auto f = table->frame();
      table->setFrame({f.x(), f.y() - lift, f.width(), f.height()});
    });
    height = kMinContentHeight;
  }
  for (const auto& v : {contentRow.textView, contentRow.textViewPlaceHolder}) {
    auto f = v->frame();
    v->setFrame({f.x(), f.y(), f.width(), height});
  }
}

// Slides the table back to y 0 and sets the content row to contentHeight minus 15 points.
void MessageEditViewController::keyboardWillHide() {
  const auto& table = layout_->tableView;
  ui::View::animate(kKeyboardSeconds, [&] {
    auto f = table->frame();
    table->setFrame({f.x(), 0, f.width(), f.height()});
  });
  const double height = contentHeight() - 15;
  auto& contentRow = *rows_[kContentRow];
  for (const auto& v : {contentRow.textView, contentRow.textViewPlaceHolder}) {
    auto f = v->frame();
    v->setFrame({f.x(), f.y(), f.width(), height});
  }
}

}  // namespace ql
