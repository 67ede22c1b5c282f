/*
 * Runs the client order form around one `Student` record, which is shared with the school search
 * and package list it pushes, so what those screens write shows up on return. The school is picked
 * on a pushed screen, grade and class on a two-column picker fed by `getGradeAndClassList`, sex on
 * a one-column picker, and the package on a pushed list fed by `getServiceList`. The names are
 * typed and copied into the record before pushes and at submission. `submitBtnClick` checks the
 * record and sends it as a GET. `isLoading_` guards the fetches and the submission; `gradeArray_`,
 * `classDictionary_` and `classArray_` hold the last grade reply, and `classArray_` follows the
 * grade chosen in the picker.
 */
#include "subscription/Step2ViewController.h"

#include "foundation/AppColor.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "subscription/FeeServiceInfoViewController.h"
#include "subscription/RoadRequest.h"
#include "subscription/SchoolSearchViewController.h"
#include "subscription/Step2ViewControllerLayout.h"
#include "subscription/SubscriptionRecords.h"

namespace ql {
namespace {

// An absent value becomes the empty string, for display and for request parameters.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// The grade id as text: a text as sent, a number through its text form; none otherwise.
std::optional<std::string> gradeIdOf(const Json& grade) {
  auto id = grade.find("id");
  if (id == grade.end() || !(id->is_string() || id->is_number())) return std::nullopt;
  return StringUtils::toString(*id);
}

// A non-array gives an empty list, and entries that are not objects are skipped.
std::vector<Clazz> classesOf(const Json& list) {
  std::vector<Clazz> out;
  if (!list.is_array()) return out;
  for (const auto& c : list) {
    if (!c.is_object()) continue;
    Clazz clazz;
    clazz.classId = StringUtils::memberText(c, "id");
    clazz.className = StringUtils::memberText(c, "name");
    out.push_back(std::move(clazz));
  }
  return out;
}

}  // namespace

void Step2ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // A screen opened without a record gets a fresh one; the validated phone fills the parent phone
  // only when it is empty.
  if (!student) student = std::make_shared<Student>();
  if (Validators::isEmpty(student->parentPhone)) student->parentPhone = phone;
  layout_ = std::make_shared<Step2ViewControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<Step2ViewController>()));
  // The greeting uses the record's parent phone, which may differ from `phone` if the record
  // already had one.
  layout_->tipLabel->setText("尊敬的" + text(student->parentPhone) +
                             "用户您好！请完善以下用户信息，完成订购。");
}

void Step2ViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The pickers write into the record; the name fields keep what was typed.
  layout_->schoolCell->field->setText(text(student->schoolName));
  layout_->classCell->field->setText(text(student->className));
  layout_->serviceCell->field->setText(text(student->serviceName));
  // Runs on every appearance and replaces the two stored observer tokens.
  observeKeyboard();
}

void Step2ViewController::observeKeyboard() {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<Step2ViewController> weak = self<Step2ViewController>();
  willShow_ = center.addObserver(ui::kKeyboardWillShowNotification,
                                 [weak](const platform::Notification& n) {
                                   if (auto s = weak.lock()) {
                                     // Subtracting 64 puts the keyboard's top in the container's
                                     // coordinates, below the bars.
                                     s->keyboardWillShow(ui::Keyboard::endFrame(n).y() - 64);
                                   }
                                 });
  willHide_ =
      center.addObserver(ui::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        if (auto s = weak.lock()) s->keyboardWillHide();
      });
}

// Lifts the form so that the parent-name row ends 10 points above the keyboard.
void Step2ViewController::keyboardWillShow(double keyboardTop) {
  auto container = layout_->containerView;
  // For example, with the row's bottom at 300 and the keyboard top at 250, the lift is 300 - 250 +
  // 10 = 60 and the container moves to y -60.
  const double bottom = container->frame().y() + Step2ViewControllerLayout::kParentNameBottom;
  // A keyboard that already clears the row moves nothing and leaves `moved_` unset.
  if (keyboardTop >= bottom) return;
  const double lift = bottom - keyboardTop + 10;
  // Tells `keyboardWillHide` that the container has to come back.
  moved_ = true;
  ui::View::animate(kKeyboardSeconds, [&] {
    auto f = container->frame();
    f.origin.y -= lift;
    container->setFrame(f);
  });
}

void Step2ViewController::keyboardWillHide() {
  if (!moved_) return;
  moved_ = false;
  auto container = layout_->containerView;
  ui::View::animate(kKeyboardSeconds, [&] {
    auto f = container->frame();
    // Resets to 0 instead of undoing the lift, so several shows without a hide still end at the
    // top.
    f.origin.y = 0;
    container->setFrame(f);
  });
}

void Step2ViewController::clearLists() {
  classArray_.clear();
  serviceArray_.clear();
}

void Step2ViewController::copyNames() {
  student->name = layout_->nameCell->field->text();
  student->parentName = layout_->parentNameCell->field->text();
}

void Step2ViewController::endEditing() {
  layout_->nameCell->field->resignFirstResponder();
  layout_->parentNameCell->field->resignFirstResponder();
}

void Step2ViewController::didSelectRow(int section, int row) {
  // Any row tap first closes an open picker and the name keyboards.
  layout_->showPicker(Step2ViewControllerLayout::Shown::None);
  endEditing();
  auto nav = navigationController();
  if (section == 0 && row == 0) {
    // The search screen receives the record, so the typed names are copied into it first.
    copyNames();
    auto search = std::make_shared<SchoolSearchViewController>();
    search->preViewController = self<Step2ViewController>();
    search->province = SubscriptionRecords::province();
    search->student = student;
    if (nav) nav->push(search, true);
  } else if (section == 0 && row == 1) {
    // Classes need a school. They are fetched once; later taps reopen the picker on the current
    // grade's classes, keeping the last selection.
    if (Validators::isEmpty(student->schoolId)) {
      Toast::makeText(kNoSchoolText);
    } else if (classArray_.empty()) {
      getGradeAndClassList();
    } else {
      showClassPicker(false);
    }
  } else if (section == 1 && row == 1) {
    layout_->sexPicker->reloadAllComponents();
    layout_->showPicker(Step2ViewControllerLayout::Shown::Sex);
  } else if (section == 2 && row == 0) {
    // Only the package row checks the flag here; the class fetch checks it inside
    // `getGradeAndClassList`.
    if (isLoading_) return;
    if (Validators::isEmpty(student->schoolId)) {
      Toast::makeText(kNoSchoolText);
      return;
    }
    copyNames();
    // A fetched list is kept, so later taps open it without a request.
    if (serviceArray_.empty()) {
      getServiceList();
    } else {
      openServiceList();
    }
  }
}

void Step2ViewController::showClassPicker(bool reset) {
  auto& picker = *layout_->classPicker;
  picker.reloadAllComponents();
  // After a fresh load the picker starts on the first grade and its first class.
  if (reset) {
    picker.selectRow(0, 0, false);
    picker.selectRow(0, 1, false);
  }
  layout_->showPicker(Step2ViewControllerLayout::Shown::Class);
}

void Step2ViewController::getGradeAndClassList() {
  if (isLoading_) return;
  isLoading_ = true;
  LoadingView::show("正在获取班级信息...");
  // Emptied before the request, so a failed or empty reply leaves `classArray_` empty and the next
  // tap fetches again.
  gradeArray_.clear();
  classDictionary_.clear();
  classArray_.clear();
  RoadRequest::post(
      "/lb/getGradeAndClassList.htm", {{"schoolId", text(student->schoolId)}},
      RoadRequest::to(self<Step2ViewController>(), &Step2ViewController::gradesDone, true));
}

void Step2ViewController::gradesDone(bool ok, const std::optional<Json>& reply) {
  isLoading_ = false;
  LoadingView::dismiss();
  // This reply's "success" may come as the number 1.
  if (!ServerReply::accepted(ok, reply)) {
    Toast::makeText(view(), RoadRequest::messageOr(reply, kFailedText), ToastDurationLong);
    return;
  }
  auto grades = reply->find("gradeList");
  if (grades != reply->end() && grades->is_array()) {
    for (const auto& g : *grades) {
      if (!g.is_object()) continue;
      auto id = gradeIdOf(g);
      // A grade without a usable id is dropped, with its classes.
      if (!id) continue;
      gradeArray_.push_back(Grade{"", *id, text(StringUtils::memberText(g, "name"))});
    }
  }
  auto map = reply->find("gradeId2ClassList");
  // Without the grade-to-class object no picker opens and no toast shows.
  if (map == reply->end() || !map->is_object() || map->empty()) return;
  for (const auto& grade : gradeArray_) {
    auto list = map->find(grade.gradeId);
    // A grade missing from the object gets an empty class list instead of no entry.
    classDictionary_[grade.gradeId] = list == map->end() ? std::vector<Clazz>{} : classesOf(*list);
  }
  // The class column starts with the first grade's classes, matching the reset in
  // `showClassPicker`.
  if (!gradeArray_.empty()) classArray_ = classDictionary_[gradeArray_.front().gradeId];
  // When the first grade has no classes, only the toast shows, and `classArray_` stays empty, so
  // the next tap fetches again.
  if (classArray_.empty()) {
    Toast::makeText(view(), kNoGradeText, ToastDurationLong);
    return;
  }
  showClassPicker(true);
}

void Step2ViewController::getServiceList() {
  // No check of its own: the only caller, the package row, returns early while the flag is set.
  isLoading_ = true;
  LoadingView::show("正在获取套餐列表...");
  RoadRequest::post(
      "/lb/getLbFeeServiceList.htm", {{"schoolId", text(student->schoolId)}},
      RoadRequest::to(self<Step2ViewController>(), &Step2ViewController::servicesDone, true));
}

void Step2ViewController::servicesDone(bool ok, const std::optional<Json>& reply) {
  isLoading_ = false;
  LoadingView::dismiss();
  if (!RoadRequest::accepted(ok, reply)) {
    Toast::makeText(view(), RoadRequest::messageOr(reply, kFailedText), ToastDurationLong);
    return;
  }
  auto services = SubscriptionRecords::feeServiceArray(*reply, true);
  // An empty reply keeps the list as it was, which is empty at this point since a fetch happens
  // only then, so the next tap fetches again.
  if (!services.empty()) serviceArray_ = std::move(services);
  openServiceList();  // even an empty list opens
}

void Step2ViewController::openServiceList() {
  auto list = std::make_shared<FeeServiceInfoViewController>();
  list->serviceList = serviceArray_;
  list->student = student;
  // The list screen gets this form as the receiver of the record it changes.
  list->preViewController = std::static_pointer_cast<StudentReceiver>(self<Step2ViewController>());
  if (auto nav = navigationController()) nav->push(list, true);
}

void Step2ViewController::cancelPicker() {
  layout_->showPicker(Step2ViewControllerLayout::Shown::None);
}

void Step2ViewController::confirmPicker() {
  // Read before hiding, since `showPicker(None)` changes what `shownPicker` reports.
  const auto shown = layout_->shownPicker();
  layout_->showPicker(Step2ViewControllerLayout::Shown::None);
  if (shown == Step2ViewControllerLayout::Shown::Sex) {
    const int row = layout_->sexPicker->selectedRow(0);
    // An out-of-range selection changes nothing.
    if (row < 0 || row >= static_cast<int>(sexArray_.size())) return;
    // Kept as text; the submission maps "男" to 1 and "女" to 2.
    student->sexDesc = sexArray_[row];
    layout_->sexCell->field->setText(sexArray_[row]);
  } else if (shown == Step2ViewControllerLayout::Shown::Class) {
    // A grade without classes leaves the class as it was.
    const int row = layout_->classPicker->selectedRow(1);
    if (row < 0 || row >= static_cast<int>(classArray_.size())) return;
    student->classId = classArray_[row].classId;
    student->className = classArray_[row].className;
    layout_->classCell->field->setText(text(student->className));
  }
}

int Step2ViewController::numberOfComponents(ui::PickerView& picker) {
  // The class picker has a grade column and a class column; the sex picker has one.
  return &picker == layout_->classPicker.get() ? 2 : 1;
}

int Step2ViewController::numberOfRows(ui::PickerView& picker, int component) {
  if (&picker == layout_->sexPicker.get()) return static_cast<int>(sexArray_.size());
  // Column 1 counts the classes of the grade last chosen in column 0.
  return static_cast<int>(component == 0 ? gradeArray_.size() : classArray_.size());
}

std::string Step2ViewController::titleForRow(ui::PickerView& picker, int row, int component) {
  if (row < 0) return "";
  const size_t r = static_cast<size_t>(row);
  if (&picker == layout_->sexPicker.get()) return r < sexArray_.size() ? sexArray_[r] : "";
  if (component == 0) return r < gradeArray_.size() ? gradeArray_[r].gradeName : "";
  return r < classArray_.size() ? text(classArray_[r].className) : "";
}

void Step2ViewController::didSelectRow(ui::PickerView& picker, int row, int component) {
  // Only a new grade matters: e.g. grade row 1 loads `classDictionary_[gradeArray_[1].gradeId]`
  // into the class column and selects its first row.
  if (&picker != layout_->classPicker.get() || component != 0) return;
  if (row < 0 || row >= static_cast<int>(gradeArray_.size())) return;
  auto it = classDictionary_.find(gradeArray_[row].gradeId);
  classArray_ = it == classDictionary_.end() ? std::vector<Clazz>{} : it->second;
  picker.reloadComponent(1);
  picker.selectRow(0, 1, true);
}

// An edit counts only when it starts before the 30th position; a paste from there is taken whole.
bool Step2ViewController::textFieldShouldChange(ui::TextField&, ui::TextRange range,
                                                const std::string&) {
  return range.location < kMaxPosition;
}

bool Step2ViewController::textFieldShouldReturn(ui::TextField& field) {
  // Return in either name field only puts its keyboard away.
  field.resignFirstResponder();
  return true;
}

void Step2ViewController::submitBtnClick() {
  if (isLoading_) return;
  // Any other or unset sex is sent as an empty value.
  const std::string sex = student->sexDesc == "男" ? "1" : student->sexDesc == "女" ? "2" : "";
  auto refuse = [](const char* message) { Toast::makeText(std::string(message)); };
  // Checks run in form order and the first failure alone shows; the names are copied from their
  // fields as they are checked.
  if (Validators::isEmpty(student->schoolId)) return refuse(kNoSchoolText);
  student->name = layout_->nameCell->field->text();
  if (Validators::isEmpty(student->name)) return refuse("请输入学生姓名");
  student->parentName = layout_->parentNameCell->field->text();
  if (Validators::isEmpty(student->parentName)) return refuse("请输入家长姓名");
  if (Validators::isEmpty(student->parentPhone)) return refuse("请输入家长手机号码");
  if (Validators::isEmpty(student->classId)) return refuse("请选择学生班级");
  if (Validators::isEmpty(student->serviceName) || Validators::isEmpty(student->serviceCode)) {
    return refuse("请选择套餐");
  }
  // The flag and overlay hold until `appointmentDone`, so a second tap sends nothing.
  isLoading_ = true;
  LoadingView::show("开通请求提交中...");
  // The server reads the appointment from the query of a GET; every value is encoded on its own,
  // so a typed "&" or "#" stays inside its value.
  RoadRequest::get(
      "/lb/addAppointment.htm",
      {{"schoolId", text(student->schoolId)},
       {"studentName", text(student->name)},
       {"parentName", text(student->parentName)},
       {"phone", text(student->parentPhone)},
       {"classId", text(student->classId)},
       {"className", text(student->className)},
       {"studentSexStr", sex},
       {"bossProduct", text(student->serviceCode)}},
      RoadRequest::to(self<Step2ViewController>(), &Step2ViewController::appointmentDone, true));
}

void Step2ViewController::appointmentDone(bool ok, const std::optional<Json>& reply) {
  isLoading_ = false;
  LoadingView::dismiss();
  // The form stays filled in either way, so the parent may send again.
  if (RoadRequest::accepted(ok, reply)) {
    // A success shows the server's message, or an empty one when it has none.
    ui::AlertView::make("开通请求提交成功", ServerReply::messageOf(reply).value_or(""), nullptr,
                        "确定")
        ->show();
  } else {
    ui::AlertView::make("开通请求提交失败", RoadRequest::messageOr(reply, kFailedText), nullptr,
                        "确定")
        ->show();
  }
}

}  // namespace ql
