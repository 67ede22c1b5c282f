#pragma once
// The week's timetable "课程表" as a grid of weekdays by lessons, in three views: a teacher's
// personal timetable (each lesson with its class), a class's timetable for its class-charge
// teacher (who switches classes with a picker and may change a slot's subject in the slot editor)
// and a parent's child's or a student's timetable (each lesson with its teacher). The duties come
// from the user record read once when the screen is built. Replies of requests that a later class
// change superseded are dropped. Main loop only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ViewController.h"
#include "store/UserItem.h"
#include "timetable/Course.h"
#include "timetable/Subject.h"

namespace ql {

class CourseTableViewControllerLayout;
class CourseCell;

class CourseTableViewController : public ui::ViewController,
                                  public ui::GridViewDataSource,
                                  public ui::GridViewDelegate,
                                  public ui::PickerViewDataSource,
                                  public ui::PickerViewDelegate {
 public:
  // Day key text -> lesson key text -> the lesson.
  using CourseDictionary = std::map<std::string, std::map<std::string, Course>>;

  // Set by the opener: the teacher role (path and second line) and the teacher's classes.
  bool isTeacher = false;
  std::vector<Clazz> classArray;
  // Set by the slot editor after a save: the class to reload when the screen shows again.
  bool isModify = false;
  std::string modifyClassId;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "CourseTableViewController"; }

  // The grid.
  int numberOfColumns(ui::GridView&) override;
  int numberOfCells(ui::GridView&) override;
  double widthForColumn(ui::GridView&, int column) override;
  double heightForRow(ui::GridView&, int row) override;
  std::shared_ptr<ui::GridViewCell> cellForRowAndColumn(ui::GridView&, int row,
                                                        int column) override;
  void gridViewDidSelect(ui::GridView&, int row, int column) override;
  // The class picker.
  int numberOfRows(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;

  // Actions of the picker and its bar button.
  void selectClasssInfor();
  void pickerCancelButtonClick();
  void pickerOKButtonClick();
  // The first load, the class change (also the reload after an edit) and the class's subjects.
  void loadCourseSchedule();
  void changeCourseSchedule();
  void loadCourseTeacherInfo();

  const std::shared_ptr<CourseTableViewControllerLayout>& layout() const { return layout_; }
  const std::vector<Course>& courseArray() const { return courseArray_; }
  const CourseDictionary& courseDictionary() const { return courseDictionary_; }
  const std::vector<std::string>& dayArray() const { return dayArray_; }
  const std::vector<std::string>& sectionArray() const { return sectionArray_; }
  const std::vector<Subject>& subjectsArray() const { return subjectsArray_; }
  const std::vector<std::string>& classNameArray() const { return classNameArray_; }
  const std::string& selectedClassId() const { return selectedClassId_; }
  bool isPersonal() const { return isPersonal_; }
  bool loading() const { return loading_; }
  // The page name told to the analytics service.
  const std::string& pageTitle() const { return title_; }
  // The lesson at a grid cell, if any.
  const Course* courseAt(int row, int column) const;
  // The highest weekday column and the highest lesson row the grid shows.
  int dayColumns() const { return days_; }
  int lessonRows() const { return lessons_; }

  static constexpr const char* kPersonalRow = "个人课表";
  static constexpr const char* kPersonalTitle = "课程表";
  static constexpr const char* kFailedText = "获取失败！";
  static constexpr const char* kTeacherPath = "/courseSchedule/getTeaCurrentWeekCourseSchedule.htm";
  static constexpr const char* kClassPath = "/courseSchedule/getClassCurrentWeekCourseSchedule.htm";
  static constexpr const char* kChildPath =
      "/courseSchedule/getParStuCurrentWeekCourseSchedule.htm";
  static constexpr const char* kSubjectsPath = "/courseSchedule/getCourseInfo.htm";

 private:
  // Which request a reply answers: the first load or a class change.
  enum class Load { First, Change };
  void requestSchedule(const std::string& path, bool withClassId, bool clientInfo, Load kind);
  void readSchedule(bool ok, const std::optional<Json>& reply, Load kind, uint64_t generation);
  void rebuild(const Json& list, Load kind);
  // The class the picker's row stands for; none for the personal row or no row.
  const Clazz* classOfRow(int row) const;
  bool classView() const;  // a class-charge user who is not a course teacher, with a class
  std::shared_ptr<CourseCell> slotCell(int row, int column);

  std::shared_ptr<CourseTableViewControllerLayout> layout_;
  bool classCharge_ = false, courseTeacher_ = false;
  std::vector<Course> courseArray_;
  CourseDictionary courseDictionary_;
  std::vector<std::string> dayArray_, sectionArray_;
  std::vector<Subject> subjectsArray_;
  // The picker's rows: "个人课表" first when `personalRow_`, then the classes of `classArray` in
  // order. A row is resolved by its index, never by its name (two classes may share one).
  std::vector<std::string> classNameArray_;
  bool personalRow_ = false;
  std::string selectedClassId_;
  bool loading_ = false;
  bool isPersonal_ = false;
  std::string title_;
  int days_ = 5, lessons_ = 8;
  uint64_t scheduleGeneration_ = 0, subjectsGeneration_ = 0;
};

}  // namespace ql
