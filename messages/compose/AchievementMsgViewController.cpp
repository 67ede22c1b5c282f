/*
 * Drives the score composer. On load it posts a signed request for the exam lists and flattens the
 * reply into three maps: exams by type, classes by exam id, and subjects by exam id plus class id
 * (or by quiz exam id). The pickers read those maps through examArray_, classArray_ and
 * subjectArray_. Each tapped row opens its picker only once the earlier choice exists, and
 * confirming writes the row text and ids. sendScore checks the choices, builds the body and posts
 * it signed, and readSent clears the form on success but keeps the maps.
 */
#include "messages/compose/AchievementMsgViewController.h"

#include "foundation/AppColor.h"
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "messages/compose/AchievementMsgViewControllerLayout.h"
#include "messages/compose/TavuMsgCell.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// Indexed by the type picker's row: row 0 is the big exam and row 1 the quiz, matching the two
// rows numberOfRows reports for kTypePicker. Each text is also a key into examDictionary_.
const char* const kTypes[] = {AchievementMsgViewController::kBigExam,
                              AchievementMsgViewController::kQuiz};

struct RowLabel {
  const char* label;
  const char* placeholder;
};
// One entry per table row, indexed by Row. Only rows 0 to 3 use the placeholder here, because the
// sign row takes its placeholder from the user's name.
constexpr RowLabel kRowLabels[AchievementMsgViewController::kRowCount] = {
    {"考试类型", "请选择考试类型"},
    {"考试名称", "请选择考试名称"},
    {"班级", "请选择班级"},
    {"科目", "请选择科目"},
    {"签名", ""},
    {"发送分数为零的成绩", ""},
    {"发送平均分", ""},
    {"发送备注", ""}};

// When memberText gives nothing, the member reads as an empty string, so fields parsed from a
// partial reply are empty rather than absent.
std::string text(const Json& o, const char* key) {
  return StringUtils::memberText(o, key).value_or("");
}

// A member that is present must be a list; absent reads as empty.
bool listOf(const Json& reply, const char* key, const Json*& out) {
  out = nullptr;
  auto it = reply.find(key);
  if (it == reply.end() || it->is_null()) return true;
  if (!it->is_array()) return false;
  out = &*it;
  return true;
}

void toast(const std::string& text) { Toast::makeText(text); }

}  // namespace

AchievementMsgViewController::AchievementMsgViewController() = default;
AchievementMsgViewController::~AchievementMsgViewController() = default;

void AchievementMsgViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // The user is read once here; postSigned, loadExams, sendScore and the sign row's placeholder
  // all use this pointer.
  user_ = LoginedUser::getLoginedUser();
  layout_ = std::make_shared<AchievementMsgViewControllerLayout>();
  // The layout binds the table and pickers back to this screen as data source and delegate, so it
  // must exist before any reload or picker access.
  layout_->m_InitView(self<AchievementMsgViewController>());
  auto send = ui::BarButtonItem::withTitle("发送");
  send->titleAttributes[ui::ControlState::Normal].font = ui::Font::system(16);
  send->setAction<AchievementMsgViewController>(
      self<AchievementMsgViewController>(), [](AchievementMsgViewController& s) { s.sendScore(); });
  navigationItem().setRightBarButtonItem(send);
  // A touch outside the controls ends editing.
  auto endEditing = std::make_shared<ui::TapGestureRecognizer>();
  endEditing->addTarget<AchievementMsgViewController>(
      self<AchievementMsgViewController>(),
      [](AchievementMsgViewController& s, ui::GestureRecognizer&) { s.view()->endEditing(true); });
  view()->addGestureRecognizer(endEditing);
  // One registration for the screen's life; the token removes it when the screen goes.
  std::weak_ptr<AchievementMsgViewController> weak = self<AchievementMsgViewController>();
  keyboardObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      ui::kKeyboardWillShowNotification, [weak](const platform::Notification&) {
        if (auto s = weak.lock()) s->keyboardWillShow();
      });
  // Loading starts only after every view exists, because readExams reloads the exam picker.
  loadExams();
}

void AchievementMsgViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  platform::Analytics::shared().beginLogPageView(kTitle);
}

void AchievementMsgViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kTitle);
}

void AchievementMsgViewController::postSigned(const char* path, const Json& body, bool sending) {
  auto screen = self<AchievementMsgViewController>();
  // Both requests share this path, and `sending` picks the reader. The lambda holds a shared
  // pointer to the screen, so the screen lives until the reply has been read.
  auto done = [screen, sending](bool ok, std::optional<Json> reply) {
    sending ? screen->readSent(ok, reply) : screen->readExams(ok, reply);
  };
  // "securyKey" is a checksum over exactly the body; without an account it cannot be made.
  const auto key = SecurityUtils::createSecureKey(body);
  // Without an account id or a key, no request is made and the reader is called at once with a
  // failure. That way readExams still clears isLoading_, and readSent still clears isSending_ and
  // the loading view.
  if (!user_ || !user_->accountId || user_->accountId->empty() || !key) {
    QL_LOGE("no logged-in account: nothing is sent");
    done(false, std::nullopt);
    return;
  }
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::urlWithQuery(path, {{"securyKey", *key}}), body, done);
}

void AchievementMsgViewController::loadExams() {
  // Set before the request so didSelectRow refuses taps while the lists load; readExams clears it
  // on every outcome.
  isLoading_ = true;
  // The maps are rebuilt from scratch on each load, so entries from an earlier reply cannot
  // linger.
  examDictionary_.clear();
  classDictionary_.clear();
  subjectDictionary_.clear();
  postSigned(kListPath, Json{{"accountId", user_ ? user_->accountId.value_or("") : ""}}, false);
}

void AchievementMsgViewController::readExams(bool ok, const std::optional<Json>& reply) {
  const Json* exams = nullptr;
  const Json* quizzes = nullptr;
  // Each check runs only if those before it passed. A present but non-list value under either key
  // refuses the whole reply, even if the other list is fine.
  const bool accepted = ServerReply::acceptedAsText(ok, reply) &&
                        listOf(*reply, "objectExamList", exams) &&
                        listOf(*reply, "objectQuizList", quizzes);
  if (!accepted) {
    toast(ServerReply::messageOr(reply, "考试信息获取失败，请刷新"));
    isLoading_ = false;
    return;
  }
  // An empty or missing exam list writes no kBigExam key at all. didSelectRow then refuses the
  // exam row with "没有" plus the type name.
  if (exams && !exams->empty()) {
    std::vector<Exam> list;
    for (const auto& e : *exams) {
      if (!e.is_object()) continue;
      // Entries that are not objects are skipped. Every big exam gets a class list under its id,
      // even an empty one.
      Exam exam{.examId = text(e, "examId"), .examName = text(e, "examName")};
      exam.examType = Exam::kBigExam;
      std::vector<Clazz> classes;
      const Json* classList = nullptr;
      if (listOf(e, "objectClassList", classList) && classList) {
        for (const auto& c : *classList) {
          if (!c.is_object()) continue;
          Clazz clazz;
          clazz.classId = text(c, "classId");
          clazz.className = text(c, "className");
          std::vector<Subject> subjects;
          const Json* subjectList = nullptr;
          if (listOf(c, "objectSubjectList", subjectList) && subjectList) {
            for (const auto& s : *subjectList)
              if (s.is_object()) subjects.push_back({text(s, "subjectId"), text(s, "subjectName")});
          }
          // Subjects of a big exam are keyed by exam id and class id joined with "_". For example,
          // exam "e1" and class "30101" give "e1_30101", so the same class under another exam
          // keeps its own subjects and ids.
          subjectDictionary_[exam.examId + "_" + *clazz.classId] = std::move(subjects);
          classes.push_back(std::move(clazz));
        }
      }
      classDictionary_[exam.examId] = std::move(classes);
      list.push_back(std::move(exam));
    }
    examDictionary_[kBigExam] = std::move(list);
  }
  // The quiz key is written even when no quiz list came, as an empty list.
  std::vector<Exam> quizList;
  if (quizzes) {
    for (const auto& q : *quizzes) {
      if (!q.is_object()) continue;
      Exam quiz{.examId = text(q, "examId"),
                .examName = text(q, "examName"),
                .classId = text(q, "classId"),
                .className = text(q, "className"),
                .subjectId = text(q, "subjectId"),
                .subjectName = text(q, "subjectName"),
                .examType = Exam::kQuiz};
      // A quiz names one class and one subject, so its own exam id keys one-entry lists in both
      // maps. pickerOKButtonClick fills the class and subject rows from these without asking the
      // user.
      subjectDictionary_[quiz.examId] = {Subject{quiz.subjectId, quiz.subjectName}};
      Clazz clazz;
      clazz.classId = quiz.classId;
      clazz.className = quiz.className;
      classDictionary_[quiz.examId] = {clazz};
      quizList.push_back(std::move(quiz));
    }
  }
  examDictionary_[kQuiz] = std::move(quizList);
  // Only the exam picker is reloaded; the class and subject pickers depend on choices not yet
  // made.
  picker(kExamPicker)->reloadAllComponents();
  isLoading_ = false;
}

std::shared_ptr<ui::PickerView> AchievementMsgViewController::picker(int tag) const {
  // The tag is the index into the layout's pickers, which the layout builds in tag order.
  return layout_->pickers[static_cast<size_t>(tag)];
}

// The table has one section of kRowCount rows; the picker overload below shares this name.
int AchievementMsgViewController::numberOfRows(ui::TableView&, int) { return kRowCount; }

std::shared_ptr<ui::TableViewCell> AchievementMsgViewController::cellForRow(ui::TableView&,
                                                                            ui::IndexPath ip) {
  // A new row for every display: what it shows comes from the screen's model.
  auto cell = std::make_shared<TavuMsgCell>();
  const int row = ip.row;
  // Rows outside the form return a bare cell instead of indexing kRowLabels out of range.
  if (row < 0 || row >= kRowCount) return cell;
  // Rows 0 to 4 are field rows and rows 5 to 7 are switch rows; the cell is set up for one kind or
  // the other.
  const bool field = row <= kSignRow;
  cell->initTavuMsgCell(field, !field, false, false, "");
  cell->textLabel()->setText(kRowLabels[row].label);
  cell->textLabel()->font = ui::Font::system(15);
  if (row <= kSubjectRow) {
    cell->textField->placeholder = kRowLabels[row].placeholder;
    cell->textField->setText(rowText(row));
    // The picker rows hold read-only text. A tap opens a picker through didSelectRow instead of
    // the keyboard.
    cell->textField->setEnabled(false);
    cell->accessoryType = ui::AccessoryType::DisclosureIndicator;
  } else if (row == kSignRow) {
    // The signature is offered as on the other composers, but the server takes none.
    cell->textField->placeholder = user_ ? user_->name.value_or("") : "";
  } else {
    cell->selectionStyle = ui::SelectionStyle::None;
    // The switch shows the stored value because every reload builds the cells anew.
    cell->switchBtn->setOn(switchOn(row));
    std::weak_ptr<AchievementMsgViewController> weak = self<AchievementMsgViewController>();
    // Rows 5, 6 and 7 map to switches_ 0, 1 and 2. The handler holds the screen weakly, so the
    // cell does not keep it alive.
    cell->switchBtn->addAction(ui::ControlEvent::ValueChanged, [weak, row](ui::Control& c) {
      if (auto s = weak.lock())
        s->switches_[static_cast<size_t>(row - kZeroRow)] = static_cast<ui::Switch&>(c).isOn();
    });
  }
  return cell;
}

void AchievementMsgViewController::setRowText(int row, const std::string& text) {
  // Every change reloads the whole table so the rebuilt cells show the new text. An emptied
  // subject row also drops its ids, so a later send cannot use stale subjects.
  rowTexts_[static_cast<size_t>(row)] = text;
  if (row == kSubjectRow && text.empty()) subjectIds_.clear();
  layout_->tableView->reloadData();
}

void AchievementMsgViewController::hidePickers() {
  // Hides all four pickers and the bar, and discards the multi-select picker; that picker is
  // rebuilt on each tap of a big exam's subject row.
  for (const auto& p : layout_->pickers) p->setHidden(true);
  layout_->pickerBar.bar->setHidden(true);
  if (multiPicker_) {
    multiPicker_->removeFromSuperview();
    multiPicker_.reset();
  }
}

void AchievementMsgViewController::showPicker(int tag) {
  hidePickers();
  // Editing ends so the keyboard does not cover the picker.
  view()->endEditing(true);
  picker(tag)->setHidden(false);
  layout_->pickerBar.bar->setHidden(false);
}

void AchievementMsgViewController::keyboardWillShow() { hidePickers(); }

void AchievementMsgViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, false);
  // Taps are refused while the lists load and no type has been chosen yet; once examArray_ holds a
  // type's exams, a load in progress no longer blocks.
  if (isLoading_ && !examArray_) {
    toast("考试加载中，请稍后");
    return;
  }
  const int row = ip.row;
  // Rows after the subject row open no picker.
  if (row > kSubjectRow) return;
  // Remembered so pickerOKButtonClick knows which picker to read; the rows 0 to 3 equal the picker
  // tags 0 to 3.
  selectRow_ = row;
  // A refusal shows the toast and also hides any picker left open by an earlier tap.
  auto refuse = [this](const std::string& text) {
    toast(text);
    hidePickers();
  };
  switch (row) {
    case kTypeRow:
      showPicker(kTypePicker);
      break;
    case kExamRow:
      if (examType_.empty()) return refuse("请先选择考试类型");
      // For example, type "大考" with no big exams in the reply gives the toast "没有大考".
      if (!examArray_ || examArray_->empty()) return refuse("没有" + examType_);
      showPicker(kExamPicker);
      break;
    case kClassRow:
      if (examId_.empty()) return refuse("请先选择考试");
      showPicker(kClassPicker);
      break;
    default: {
      if (classId_.empty()) return refuse("请先选择班级");
      // A quiz's subject is fixed by its exam, so its single-column picker holds at most one
      // entry.
      if (examType_ != kBigExam) {
        showPicker(kSubjectPicker);
        break;
      }
      hidePickers();
      std::vector<std::string> names;
      for (const auto& s : subjectArray_) names.push_back(s.name.value_or(""));
      // The multi-select picker is placed 44 points above the subject picker and made 44 points
      // taller, so it also covers the picker bar's place. It is confirmed and cancelled through
      // its own callbacks, not the bar.
      const auto frame = picker(kSubjectPicker)->frame();
      multiPicker_ = std::make_shared<ui::MultiSelectPicker>(
          names, ui::Rect{0, frame.y() - 44, frame.width(), frame.height() + 44});
      std::weak_ptr<AchievementMsgViewController> weak = self<AchievementMsgViewController>();
      // The callbacks hold the screen weakly, so the picker, which the screen owns, forms no cycle
      // with it.
      multiPicker_->onConfirm = [weak](std::vector<size_t> ticked) {
        if (auto s = weak.lock()) s->confirmSubjects(ticked);
      };
      multiPicker_->onCancel = [weak] {
        if (auto s = weak.lock()) s->hidePickers();
      };
      layout_->containerView->addSubview(multiPicker_);
      break;
    }
  }
}

// Names are joined with ";" in the order of `ticked`, and ids are kept index for index, so each id
// comes from the very entry ticked. Out-of-range indices are skipped. For example, ticked {1, 0}
// over subjects [A, B] gives "B;A".
void AchievementMsgViewController::confirmSubjects(const std::vector<size_t>& ticked) {
  std::string names;
  std::vector<std::string> ids;
  for (size_t i : ticked) {
    if (i >= subjectArray_.size()) continue;
    names += (names.empty() ? "" : ";") + subjectArray_[i].name.value_or("");
    ids.push_back(subjectArray_[i].subjectId.value_or(""));
  }
  // The row text is set first, because setRowText clears subjectIds_ when the names are empty; the
  // ids are assigned after it.
  setRowText(kSubjectRow, names);
  subjectIds_ = std::move(ids);
  hidePickers();
}

void AchievementMsgViewController::pickerCancelButtonClick() { hidePickers(); }

void AchievementMsgViewController::pickerOKButtonClick() {
  // Reads the picker of the tapped row and applies its selected entry. Later rows are emptied only
  // when the choice differs from the current one.
  if (selectRow_ < kTypeRow || selectRow_ > kSubjectRow) return hidePickers();
  auto shown = picker(selectRow_);
  const int count = numberOfRows(*shown, 0);
  const int index = shown->selectedRow(0);
  // A picker without rows has nothing to take.
  if (count == 0 || index < 0 || index >= count) return hidePickers();
  const auto at = static_cast<size_t>(index);
  switch (selectRow_) {
    case kTypeRow: {
      const std::string name = kTypes[at];
      setRowText(kTypeRow, name);
      // Choosing the same type again keeps every later row.
      if (name != examType_) {
        examType_ = name;
        auto it = examDictionary_.find(name);
        // A type without a map entry leaves examArray_ as nullopt, which didSelectRow refuses for
        // the exam row.
        examArray_ = it == examDictionary_.end() ? std::nullopt
                                                 : std::optional<std::vector<Exam>>(it->second);
        for (int r : {kExamRow, kClassRow, kSubjectRow}) setRowText(r, "");
        examId_.clear();
        classId_.clear();
        classArray_.clear();
        subjectArray_.clear();
        for (int tag : {kExamPicker, kClassPicker, kSubjectPicker})
          picker(tag)->reloadAllComponents();
      }
      break;
    }
    case kExamRow: {
      const Exam exam = (*examArray_)[at];
      setRowText(kExamRow, exam.examName);
      // A quiz fills class, subject and their ids from the exam itself each time it is picked.
      if (exam.examType == Exam::kQuiz) {
        setRowText(kClassRow, exam.className);
        setRowText(kSubjectRow, exam.subjectName);
        subjectIds_ = {exam.subjectId};
        classId_ = exam.classId;
        classArray_ = classDictionary_[exam.examId];
        subjectArray_ = subjectDictionary_[exam.examId];
        picker(kSubjectPicker)->reloadAllComponents();
        picker(kClassPicker)->reloadAllComponents();
      } else if (exam.examId != examId_) {
        setRowText(kClassRow, "");
        setRowText(kSubjectRow, "");
        classId_.clear();
        classArray_ = classDictionary_[exam.examId];
        picker(kClassPicker)->reloadAllComponents();
      }
      examId_ = exam.examId;
      break;
    }
    case kClassRow: {
      const Clazz clazz = classArray_[at];
      const std::string id = clazz.classId.value_or("");
      setRowText(kClassRow, clazz.className.value_or(""));
      // Any class change empties the subject row, which also clears subjectIds_ through
      // setRowText.
      if (id != classId_) setRowText(kSubjectRow, "");
      if (examType_ == kBigExam) {
        // operator[] inserts an empty list for a key that was never parsed, so a class without
        // subjects yields an empty picker.
        subjectArray_ = subjectDictionary_[examId_ + "_" + id];
        picker(kSubjectPicker)->reloadAllComponents();
      }
      classId_ = id;
      break;
    }
    default: {
      // Only quizzes use the single-column subject picker; the one chosen id replaces any earlier
      // ones.
      const Subject& subject = subjectArray_[at];
      setRowText(kSubjectRow, subject.name.value_or(""));
      subjectIds_ = {subject.subjectId.value_or("")};
      break;
    }
  }
  hidePickers();
}

int AchievementMsgViewController::numberOfRows(ui::PickerView& p, int) {
  // The counts follow the current choices. The type picker always has two rows, and the exam
  // picker has none until a type with a map entry is chosen.
  switch (p.tag()) {
    case kTypePicker:
      return 2;
    case kExamPicker:
      return examArray_ ? static_cast<int>(examArray_->size()) : 0;
    case kClassPicker:
      return static_cast<int>(classArray_.size());
    default:
      return static_cast<int>(subjectArray_.size());
  }
}

std::string AchievementMsgViewController::titleForRow(ui::PickerView& p, int row, int component) {
  // Out-of-range rows get an empty title, which also covers the exam picker while examArray_ is
  // unset.
  if (row < 0 || row >= numberOfRows(p, component)) return {};
  const auto at = static_cast<size_t>(row);
  switch (p.tag()) {
    case kTypePicker:
      return kTypes[at];
    case kExamPicker:
      return (*examArray_)[at].examName;
    case kClassPicker:
      return classArray_[at].className.value_or("");
    default:
      return subjectArray_[at].name.value_or("");
  }
}

ui::View::Ptr AchievementMsgViewController::viewForRow(ui::PickerView& p, int row, int component) {
  auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, p.frame().width(), 32});
  label->setText(titleForRow(p, row, component));
  label->alignment = ui::TextAlignment::Center;
  // Exam names get a smaller font, and adjustsFontSizeToFitWidth shrinks long ones further.
  label->font = ui::Font::boldSystem(p.tag() == kExamPicker ? 16 : 20);
  label->adjustsFontSizeToFitWidth = true;
  return label;
}

void AchievementMsgViewController::sendScore() {
  // The checks run in form order, so the toast names the first missing choice. The subject check
  // trims the row text, so a row of spaces counts as empty.
  if (examType_.empty()) return toast("请选择考试类型");
  if (examId_.empty()) return toast("请选择考试");
  if (classId_.empty()) return toast("请选择班级");
  if (StringUtils::trim(rowText(kSubjectRow)).value_or("").empty()) return toast("请选择科目");
  // A send in flight swallows further taps, so two quick taps make one request.
  if (isSending_) return;
  Json body = {{"accountId", user_ ? user_->accountId.value_or("") : ""}, {"examId", examId_}};
  // Only a big exam sends class and subject ids; a quiz's class and subject follow from its exam
  // id.
  if (examType_ == kBigExam) {
    std::string ids;
    for (const auto& id : subjectIds_) {
      // A ticked subject without an id cannot be sent.
      if (id.empty()) return toast("请选择科目");
      // Ids are joined with ";", so ["s1", "s2"] gives "s1;s2".
      ids += (ids.empty() ? "" : ";") + id;
    }
    if (ids.empty()) return toast("请选择科目");
    body["classId"] = classId_;
    body["subjectIdsStr"] = ids;
  }
  // The switches go as "1" or "0" strings, in the order zero scores, average, remarks.
  body["isSendZeroScoreStr"] = switches_[0] ? "1" : "0";
  body["isSendAverageScoreStr"] = switches_[1] ? "1" : "0";
  body["isSendRemarkStr"] = switches_[2] ? "1" : "0";
  // Set before posting, because postSigned may call readSent at once when no account exists, and
  // readSent clears it again.
  isSending_ = true;
  LoadingView::show("发送中...");
  postSigned(kSendPath, body, true);
}

void AchievementMsgViewController::readSent(bool ok, const std::optional<Json>& reply) {
  // Dismissed on both outcomes, matching the show in sendScore.
  LoadingView::dismiss();
  if (ServerReply::acceptedAsText(ok, reply)) {
    DoneView::show(view(), kSentText);
    // Every choice and row text is cleared and the switches return to their initial values. The
    // three maps stay, so the next form needs no reload.
    examArray_.reset();
    classArray_.clear();
    subjectArray_.clear();
    subjectIds_.clear();
    examId_.clear();
    classId_.clear();
    examType_.clear();
    rowTexts_ = {};
    switches_ = {false, true, false};
    layout_->tableView->reloadData();
    for (const auto& p : layout_->pickers) p->reloadAllComponents();
  } else {
    // On failure every choice stays, so the user can send again.
    toast(ServerReply::messageOr(reply, "成绩发送失败，请重试！"));
  }
  isSending_ = false;
}

}  // namespace ql
