// The two tool grids' tiles and the screens their titles open.
#include "contacts/AddressListViewController.h"
#include "messages/boxes/ExamScoreViewController.h"
#include "shell/ParentHelperController.h"
#include "shell/TeacherHelperController.h"
#include "subscription/FeeServiceUserViewController.h"
#include "timetable/CourseTableViewController.h"
#include "timetable/ScheduleRecordViewController.h"

namespace ql {

// These titles must match screenFor exactly, since the grid opens a screen by the tile's title
// text.
std::vector<HelperGridController::Tile> TeacherHelperController::tiles() const {
  return {{"icon_kcb", "课程表"}, {"icon_txl", "通讯录"}};
}

ui::ViewController::Ptr TeacherHelperController::screenFor(const std::string& title) const {
  // Only this path sets isTeacher; the parents' grid builds the timetable with its default.
  if (title == "课程表") {
    auto timetable = std::make_shared<CourseTableViewController>();
    timetable->isTeacher = true;
    return timetable;
  }
  if (title == "通讯录") return std::make_shared<AddressListViewController>();
  // An unknown title yields null, which openTile treats as nothing to open.
  return nullptr;
}

// Order sets grid position: indices 0, 2 and 4 fill the left column, so five tiles leave the last
// row's right half empty.
std::vector<HelperGridController::Tile> ParentHelperController::tiles() const {
  return {{"icon_dgcx", "订购查询"},
          {"icon_kcb", "课程表"},
          {"icon_cjcx", "成绩查询"},
          {"icon_txl", "通讯录"},
          {"icon_paqd", "平安签到"}};
}

// The same mapping from title to screen as the tiles above, one branch per title.
ui::ViewController::Ptr ParentHelperController::screenFor(const std::string& title) const {
  if (title == "订购查询") return std::make_shared<FeeServiceUserViewController>();
  if (title == "课程表") return std::make_shared<CourseTableViewController>();
  if (title == "成绩查询") return std::make_shared<ExamScoreViewController>();
  if (title == "通讯录") return std::make_shared<AddressListViewController>();
  if (title == "平安签到") return std::make_shared<ScheduleRecordViewController>();
  return nullptr;
}

}  // namespace ql
