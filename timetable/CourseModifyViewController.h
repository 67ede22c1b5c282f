#pragma once
// The slot editor of a class's timetable ("星期三_第3节"): lists the subjects offered for the
// class with the slot's current one ticked; "保存" sends the subject the user chose for the slot,
// then tells the timetable to reload that class and closes. Presented by the timetable as the root
// of its own navigation stack. The choice lives in the screen, so redrawn rows keep it. Main loop
// only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/Json.h"
#include "platform/ui/TableView.h"
#include "timetable/Subject.h"

namespace ql {

class CourseModifyViewControllerLayout;
class CourseTableViewController;
struct NavigationItemWraper;

class CourseModifyViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  // Set by the timetable before it presents the editor.
  std::shared_ptr<CourseTableViewController> viewController;  // told after a save
  std::string classId;
  int weekday = 0;  // the grid column: 1 Monday ... 7 Sunday
  int section = 0;  // the grid row: the lesson number
  std::optional<std::string> currentCourse;
  std::vector<Subject> subjectsArray;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "CourseModifyViewController"; }

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  // "保存" and "返回".
  void changeCourseTableview();
  void clickLeftBtn();

  const std::shared_ptr<CourseModifyViewControllerLayout>& layout() const { return layout_; }
  const std::shared_ptr<NavigationItemWraper>& navigationItemWraper() const { return wraper_; }
  // The title, also the analytics page name.
  const std::string& pageTitle() const { return title_; }
  std::optional<int> selIndex() const { return selIndex_; }
  const std::optional<std::string>& selSubjectName() const { return selSubjectName_; }
  const std::optional<std::string>& subjectId() const { return subjectId_; }

  // "星期一" ... "星期天" for the columns 1 to 7, "未知" otherwise.
  static std::string weekdayName(int weekday);
  static constexpr const char* kSavePath = "/courseSchedule/modifyCourseSchedule.htm";
  static constexpr const char* kFailedText = "网络异常，请重试";

 private:
  void readSave(bool ok, const std::optional<Json>& reply);
  void choose(int row);

  std::shared_ptr<CourseModifyViewControllerLayout> layout_;
  std::shared_ptr<NavigationItemWraper> wraper_;
  std::string title_;
  std::optional<int> selIndex_;
  std::optional<std::string> selSubjectName_;
  std::optional<std::string> subjectId_;
};

}  // namespace ql
