/*
 * Loads the week's timetable for the user's role from the server and shows it as a grid of weekday
 * columns by lesson rows. The grid grows to fit the highest weekday and lesson in the reply.
 * viewDidLoad reads the user's duties, builds the layout and the picker rows, then calls
 * loadCourseSchedule. Each request goes requestSchedule → readSchedule → rebuild, which swaps in
 * the new data and reloads the grid. A class-charge teacher switches class through the picker
 * (changeCourseSchedule plus loadCourseTeacherInfo) and taps a slot to open the editor. The
 * editor's save sets isModify, which viewWillAppear turns into a reload.
 */
#include "timetable/CourseTableViewController.h"

#include <algorithm>
#include <cmath>

#include "foundation/AppColor.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"
#include "timetable/CourseCell.h"
#include "timetable/CourseModifyViewController.h"
#include "timetable/CourseTableViewControllerLayout.h"
#include "timetable/TimetableRequest.h"

namespace ql {
namespace {

// A header cell's label and its colour; the header cell of grid column c uses entry c - 1.
struct Weekday {
  const char* name;
  const char* color;
};
constexpr Weekday kWeekdays[] = {
    {"星期一", "#c2e17b"}, {"星期二", "#ffcf6b"}, {"星期三", "#db9bbd"}, {"星期四", "#6cc3df"},
    {"星期五", "#db5034"}, {"星期六", "#82a0d8"}, {"星期天", "#db9233"}};
// The grid never shows fewer than this many weekday columns or lesson rows, even when the reply
// has fewer.
constexpr int kMinDays = 5;
constexpr int kMinLessons = 8;

// A key written as a plain decimal number (no sign, no leading zero); none otherwise.
std::optional<int> plainNumber(const std::string& key) {
  // At most four digits keeps std::stoi within int range, and a leading zero is refused. So "12"
  // gives 12, while "012", "-1" and "1a" give none.
  if (key.empty() || key.size() > 4 || key[0] == '0') return std::nullopt;
  if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(key);
}

// A missing member gives the empty string, which is then used as a day or lesson key like any
// other text.
std::string keyText(const Json& entry, const char* name) {
  auto it = entry.find(name);
  return it == entry.end() ? std::string() : StringUtils::toString(*it);
}

unsigned keyNumber(const std::string& key) {
  // A negative number is clamped to 0 so it cannot wrap to a huge unsigned value.
  return static_cast<unsigned>(std::max<int64_t>(0, StringUtils::toInteger(Json(key))));
}

}  // namespace

void CourseTableViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // Without a logged-in user, both duties stay false and the screen behaves as a personal view.
  if (auto user = LoginedUser::getLoginedUser()) {
    classCharge_ = user->isClassChargeTeacherBOOL();
    courseTeacher_ = user->isCourseChargeTeacherBOOL();
  }
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  layout_ = std::make_shared<CourseTableViewControllerLayout>();
  layout_->m_InitView(self<CourseTableViewController>());

  // A user with both duties gets the personal row at picker index 0 and starts in the personal
  // view. classOfRow relies on that offset.
  if (classCharge_ && courseTeacher_) {
    isPersonal_ = true;
    personalRow_ = true;
    classNameArray_.push_back(kPersonalRow);
  }
  // A class without a name still gets a row, empty, so picker rows stay aligned with classArray by
  // index.
  for (const auto& c : classArray) classNameArray_.push_back(c.className.value_or(""));
  if (classCharge_) layout_->initClassPicker(self<CourseTableViewController>());

  loadCourseSchedule();
  // This runs after loadCourseSchedule has already set selectedClassId_ to the first class, which
  // the subjects request sends.
  if (classView()) loadCourseTeacherInfo();
}

void CourseTableViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(title_);
  // The slot editor sets isModify after a save, so coming back reloads the edited class.
  if (isModify) changeCourseSchedule();
}

void CourseTableViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(title_);
}

bool CourseTableViewController::classView() const {
  // For example, a class-charge, non-course teacher with two classes gets the class view; the same
  // teacher with no classes gets the personal view.
  return classCharge_ && !courseTeacher_ && !classArray.empty();
}

const Clazz* CourseTableViewController::classOfRow(int row) const {
  // With the personal row, row 0 gives index -1 (none) and row 1 gives classArray[0]. Without it,
  // row 0 gives classArray[0]. Row -1 (no picker) gives none.
  const int index = row - (personalRow_ ? 1 : 0);
  if (row < 0 || index < 0 || index >= static_cast<int>(classArray.size())) return nullptr;
  return &classArray[static_cast<size_t>(index)];
}

void CourseTableViewController::loadCourseSchedule() {
  // A second first-load while one is pending is ignored. readSchedule clears the flag on any
  // reply, superseded ones included.
  if (loading_) return;
  loading_ = true;
  selectedClassId_.clear();
  if (!classView()) {
    // Also a class-charge teacher without classes: there is no class to show.
    isPersonal_ = true;
    title_ = kPersonalTitle;
    setTitle(title_);
  } else {
    isPersonal_ = false;
    selectedClassId_ = classArray.front().classId.value_or("");
    title_ = classArray.front().className.value_or("");
    setTitle(title_ + kPersonalTitle);
  }
  // A non-teacher gets the child path. A teacher in the class view gets the class path, and any
  // other teacher gets the teacher path.
  const char* path = !isTeacher ? kChildPath : classView() ? kClassPath : kTeacherPath;
  // A classId is sent only in the class view, and client info only on this first load.
  requestSchedule(path, classView(), true, Load::First);
}

void CourseTableViewController::changeCourseSchedule() {
  // -1 when no picker was built, i.e. the user is not class-charge. classOfRow turns that into no
  // class.
  const int row = layout_->classPickerView ? layout_->classPickerView->selectedRow(0) : -1;
  const Clazz* chosen = nullptr;
  if (isModify) {
    // The edited class, if it is one of the user's own; the title follows it, not the picker.
    auto it = std::find_if(classArray.begin(), classArray.end(),
                           [&](const Clazz& c) { return c.classId == modifyClassId; });
    if (it != classArray.end()) chosen = &*it;
  }
  // The personal view is chosen only when no edited class matched, the personal row exists and the
  // picker shows row 0.
  const bool personal = !chosen && personalRow_ && row == 0;
  if (!chosen && !personal) chosen = classOfRow(row);
  // Nothing matched, for example when there is no picker and the edited class is not in
  // classArray, so nothing is requested.
  if (!chosen && !personal) return;
  if (personal) {
    isPersonal_ = true;
    selectedClassId_.clear();
    title_ = kPersonalTitle;
  } else {
    isPersonal_ = false;
    selectedClassId_ = chosen->classId.value_or("");
    title_ = chosen->className.value_or("") + kPersonalTitle;
  }
  setTitle(title_);
  // A class change asks without client info and as Load::Change, so its reply clears isModify.
  requestSchedule(personal ? kTeacherPath : kClassPath, !personal, false, Load::Change);
}

void CourseTableViewController::requestSchedule(const std::string& path, bool withClassId,
                                                bool clientInfo, Load kind) {
  // Every request takes a new generation; readSchedule drops any reply whose generation is no
  // longer the latest.
  const uint64_t generation = ++scheduleGeneration_;
  auto account = TimetableRequest::accountId();
  // Without an account, the failure path runs at once, so loading_ is cleared and the failure
  // toast shows.
  if (!account) {
    QL_LOGE("no logged-in user: the timetable is not requested");
    readSchedule(false, std::nullopt, kind, generation);
    return;
  }
  TimetableRequest::Pairs pairs{{"accountId", *account}};
  if (withClassId) pairs.emplace_back("classId", selectedClassId_);
  if (clientInfo) pairs = TimetableRequest::withClientInfo(std::move(pairs));
  // The reply holds only a weak pointer, so a reply arriving after the screen is gone is dropped
  // and does not keep the screen alive.
  std::weak_ptr<CourseTableViewController> weak = self<CourseTableViewController>();
  TimetableRequest::post(path, pairs, false,
                         [weak, kind, generation](bool ok, std::optional<Json> reply) {
                           if (auto s = weak.lock()) s->readSchedule(ok, reply, kind, generation);
                         });
}

void CourseTableViewController::readSchedule(bool ok, const std::optional<Json>& reply, Load kind,
                                             uint64_t generation) {
  loading_ = false;
  // isModify is cleared on any class-change reply, even a failed one, so the next appearance does
  // not retry.
  if (kind == Load::Change) isModify = false;
  // A later class change superseded this request: its reply would show another class's lessons.
  if (generation != scheduleGeneration_) return;
  if (!ServerReply::acceptedAsText(ok, reply)) {
    Toast::makeText(view(), kFailedText, ToastDurationLong, ToastPositionBottom);
    return;
  }
  auto list = reply->find("objectList");
  // A missing, non-array or empty list leaves the previous grid as it is, without a toast.
  if (list == reply->end() || !list->is_array() || list->empty()) return;
  rebuild(*list, kind);
}

void CourseTableViewController::rebuild(const Json& list, Load kind) {
  CourseDictionary dictionary;
  std::vector<std::string> days, sections;
  std::vector<Course> courses;
  int lastColumn = 0, lastLesson = 0;
  // The grid grows with the last lesson number: one entry with an absurd number would make it
  // huge, so lessons past the configured last one of a school day are left out.
  const long long maxLesson = platform::Config::shared().integer("timetableMaxLessons", 30);
  size_t beyond = 0;
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    const std::string day = keyText(entry, "dayOfweek");
    const std::string lesson = keyText(entry, "section");
    if (StringUtils::toInteger(Json(lesson)) > maxLesson) {
      ++beyond;
      continue;
    }
    // days and sections keep each distinct key once, in the order first seen.
    if (std::find(days.begin(), days.end(), day) == days.end()) days.push_back(day);
    if (std::find(sections.begin(), sections.end(), lesson) == sections.end())
      sections.push_back(lesson);
    Course course;
    course.dayOfWeek = keyNumber(day);
    course.section = keyNumber(lesson);
    course.courseName = StringUtils::memberText(entry, "subjectName");
    course.teacherName = StringUtils::memberText(entry, "teacherName");
    course.className = StringUtils::memberText(entry, "className");
    // A repeated day and lesson replaces the earlier lesson in the dictionary, but both stay in
    // courses.
    dictionary[day][lesson] = course;
    courses.push_back(course);
    // The grid runs to the last weekday and lesson present, so no lesson falls outside it.
    if (auto d = plainNumber(day); d && *d >= 1 && *d <= 7)
      lastColumn = std::max(lastColumn, *d == 1 ? 7 : *d - 1);
    // A lesson key such as "012" does not widen the grid. courseAt looks up plain decimal text, so
    // that entry is never shown.
    if (auto l = plainNumber(lesson)) lastLesson = std::max(lastLesson, *l);
  }
  if (beyond > 0) QL_LOGE("timetable: {} entries past lesson {} left out", beyond, maxLesson);
  courseDictionary_ = std::move(dictionary);
  dayArray_ = std::move(days);
  sectionArray_ = std::move(sections);
  // For example, lessons only on days 2–6 up to lesson 6 give days_ 5 and lessons_ 8.
  days_ = std::max(kMinDays, lastColumn);
  lessons_ = std::max(kMinLessons, lastLesson);

  // Only more than five columns widens the grid and enables horizontal scrolling. With days_ 7 and
  // a 60-point column, the width is W + 120.
  if (days_ > kMinDays) {
    const auto screen = ui::Screen::bounds();
    const double W = screen.width(), H = screen.height();
    const double column = std::trunc(CourseCell::columnWidth());
    const double width = std::trunc(W + (days_ - kMinDays) * column);
    auto& root = layout_->root;
    auto& grid = layout_->gridView;
    grid->setFrame({grid->frame().x(), grid->frame().y(), width, grid->frame().height()});
    root->setFrame({root->frame().x(), root->frame().y(), width, root->frame().height()});
    root->scrollEnabled = true;
    root->showsHorizontalScrollIndicator = true;
    root->setContentSize(kind == Load::First ? ui::Size{560, H} : ui::Size{2 * W, H});
  }
  courseArray_ = std::move(courses);
  // The dictionary and sizes are replaced before this call, so the grid asks for cells against the
  // new data.
  layout_->gridView->reloadData();
}

void CourseTableViewController::loadCourseTeacherInfo() {
  auto account = TimetableRequest::accountId();
  if (!account) return;
  // The subjects request has its own generation, so only the latest reply writes subjectsArray_. A
  // refused reply keeps the previous list, and a missing or non-array data gives an empty list.
  const uint64_t generation = ++subjectsGeneration_;
  std::weak_ptr<CourseTableViewController> weak = self<CourseTableViewController>();
  TimetableRequest::post(kSubjectsPath, {{"accountId", *account}, {"classId", selectedClassId_}},
                         true, [weak, generation](bool ok, std::optional<Json> reply) {
                           auto s = weak.lock();
                           if (!s || generation != s->subjectsGeneration_) return;
                           if (!ServerReply::acceptedAsText(ok, reply)) return;
                           std::vector<Subject> subjects;
                           auto data = reply->find("data");
                           if (data != reply->end() && data->is_array()) {
                             for (const auto& entry : *data) {
                               if (!entry.is_object()) continue;
                               subjects.push_back({StringUtils::memberText(entry, "id"),
                                                   StringUtils::memberText(entry, "name")});
                             }
                           }
                           s->subjectsArray_ = std::move(subjects);
                         });
}

const Course* CourseTableViewController::courseAt(int row, int column) const {
  // Row 0 and column 0 are headers. Column 1 looks up day key "2", column 7 key "1", and row 3
  // lesson key "3".
  if (row < 1 || column < 1 || column > days_) return nullptr;
  auto day = courseDictionary_.find(std::to_string(column % 7 + 1));
  if (day == courseDictionary_.end()) return nullptr;
  auto lesson = day->second.find(std::to_string(row));
  return lesson == day->second.end() ? nullptr : &lesson->second;
}

int CourseTableViewController::numberOfColumns(ui::GridView&) { return days_ + 1; }

// Counts the header row and the number column. For example, 5 days and 8 lessons give 6 × 9 = 54
// cells.
int CourseTableViewController::numberOfCells(ui::GridView&) { return (days_ + 1) * (lessons_ + 1); }

double CourseTableViewController::widthForColumn(ui::GridView&, int column) {
  return column == 0 ? CourseCell::kNumberWidth : CourseCell::columnWidth();
}

double CourseTableViewController::heightForRow(ui::GridView&, int row) {
  return row == 0 ? CourseCell::kHeaderHeight : CourseCell::kRowHeight;
}

std::shared_ptr<ui::GridViewCell> CourseTableViewController::cellForRowAndColumn(ui::GridView&,
                                                                                 int row,
                                                                                 int column) {
  auto& colors = AppColor::sharedAppColor();
  auto cell = std::make_shared<CourseCell>();
  if (row == 0 && column == 0) {
    cell->setBackgroundColor(colors.colorWithString("#ededf3"));
  } else if (row == 0) {
    // The modulo keeps the index inside the seven entries.
    const Weekday& day = kWeekdays[(column - 1) % 7];
    cell->initTitle(day.name, colors.colorWithString(day.color));
  } else if (column == 0) {
    cell->initColumnTitle(std::to_string(row), colors.colorWithString("#ededf3"));
  } else if (const Course* course = courseAt(row, column)) {
    // A teacher's personal view shows each lesson's class; every other view shows its teacher.
    const auto& second = isTeacher && isPersonal_ ? course->className : course->teacherName;
    cell->initWidget(course->courseName.value_or(""), second.value_or(""));
  } else {
    cell->initWidget("", "");
  }
  return cell;
}

void CourseTableViewController::gridViewDidSelect(ui::GridView&, int row, int column) {
  QL_LOGD("所选行数{}--列数{}", row, column);
  auto user = LoginedUser::getLoginedUser();
  // The user is read again at tap time. Only a class-charge user outside the personal view can
  // edit.
  if (!user || !user->isClassChargeTeacherBOOL() || isPersonal_) return;
  // Only a lesson slot: the header row and the number column would change another slot.
  if (row < 1 || row > lessons_ || column < 1 || column > days_) return;
  auto editor = std::make_shared<CourseModifyViewController>();
  editor->viewController = self<CourseTableViewController>();
  editor->classId = selectedClassId_;
  // The editor gets the grid column and row, not the day key: column 1 stands for day key "2".
  editor->weekday = column;
  editor->section = row;
  if (const Course* course = courseAt(row, column)) editor->currentCourse = course->courseName;
  // These are the subjects of the last loadCourseTeacherInfo reply, empty until one arrives.
  editor->subjectsArray = subjectsArray_;
  auto modal = ui::NavigationController::withRoot(editor);
  MainUIStyleMng::sharedInstance().setNavigationBarStyle(*modal->navigationBar());
  // The editor is presented from the navigation controller when there is one, otherwise from this
  // screen.
  if (auto nav = navigationController()) {
    nav->present(modal, true);
  } else {
    present(modal, true);
  }
}

int CourseTableViewController::numberOfRows(ui::PickerView&, int) {
  return static_cast<int>(classNameArray_.size());
}

std::string CourseTableViewController::titleForRow(ui::PickerView&, int row, int) {
  // An out-of-range row gets an empty title.
  if (row < 0 || row >= static_cast<int>(classNameArray_.size())) return {};
  return classNameArray_[static_cast<size_t>(row)];
}

void CourseTableViewController::selectClasssInfor() { layout_->showPicker(true); }

void CourseTableViewController::pickerCancelButtonClick() { layout_->showPicker(false); }

void CourseTableViewController::pickerOKButtonClick() {
  layout_->showPicker(false);
  if (classNameArray_.empty()) return;
  // changeCourseSchedule sets selectedClassId_ before loadCourseTeacherInfo sends it, so the
  // subjects match the chosen class.
  changeCourseSchedule();
  loadCourseTeacherInfo();
}

}  // namespace ql
