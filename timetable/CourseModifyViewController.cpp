/*
 * Drives the slot editor. viewDidLoad builds the title, the back and 保存 buttons, ticks the slot's
 * current subject and has the layout build the table. Row taps go through choose(), which records
 * the subject id and name and moves the tick. 保存 closes the editor when the subject is unchanged;
 * otherwise it posts the chosen subject and hands the reply to readSave. The choice lives in
 * selIndex_, selSubjectName_ and subjectId_, and cellForRow draws from selIndex_.
 */
#include "timetable/CourseModifyViewController.h"

#include "foundation/AppColor.h"
#include "foundation/NavigationStyleUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/Toast.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "timetable/CourseModifyViewControllerLayout.h"
#include "timetable/CourseTableViewController.h"
#include "timetable/SubjectCell.h"
#include "timetable/TimetableRequest.h"

namespace ql {

std::string CourseModifyViewController::weekdayName(int weekday) {
  static const char* names[] = {"星期一", "星期二", "星期三", "星期四",
                                "星期五", "星期六", "星期天"};
  // Column 1 reads names[0]. Any value outside 1..7, such as 0 or 8, gives "未知".
  return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : "未知";
}

void CourseModifyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Column 3, lesson 3 gives "星期三_第3节". The same text is the analytics page name.
  title_ = weekdayName(weekday) + "_第" + std::to_string(section) + "节";
  setTitle(title_);
  wraper_ = NavigationStyleUtil::m_InitNavigationItem(navigationItem(), NavigationItemTypeBack);
  wraper_->titleLabel->setText(title_);
  wraper_->leftBtn->addTarget<CourseModifyViewController>(
      self<CourseModifyViewController>(), ui::ControlEvent::TouchUpInside,
      [](CourseModifyViewController& s, ui::Control&) { s.clickLeftBtn(); });
  auto save = ui::BarButtonItem::withTitle("保存");
  save->setAction<CourseModifyViewController>(
      self<CourseModifyViewController>(),
      [](CourseModifyViewController& s) { s.changeCourseTableview(); });
  navigationItem().setRightBarButtonItem(save);

  // The slot's current subject starts chosen (the first row of that name).
  for (size_t i = 0; i < subjectsArray.size() && currentCourse; ++i) {
    if (subjectsArray[i].name == currentCourse) {
      selIndex_ = static_cast<int>(i);
      selSubjectName_ = currentCourse;
      break;
    }
  }
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#efefef"));
  layout_ = std::make_shared<CourseModifyViewControllerLayout>();
  // The layout is built after selIndex_ is set, so the first drawing of the rows already shows the
  // tick.
  layout_->m_InitView(self<CourseModifyViewController>(), subjectsArray.size());
}

void CourseModifyViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The begin and end page events use the same title, so each one pairs up.
  platform::Analytics::shared().beginLogPageView(title_);
}

void CourseModifyViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(title_);
}

int CourseModifyViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(subjectsArray.size());
}

std::shared_ptr<ui::TableViewCell> CourseModifyViewController::cellForRow(ui::TableView& table,
                                                                          ui::IndexPath ip) {
  // Reuses a queued SubjectCell when the table has one, else makes a new one.
  auto cell = std::dynamic_pointer_cast<SubjectCell>(
      table.dequeueReusableCell(SubjectCell::kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<SubjectCell>(ui::CellStyle::Default, SubjectCell::kReuseIdentifier);
  }
  if (ip.row >= 0 && ip.row < static_cast<int>(subjectsArray.size())) {
    cell->subjcetLabel->setText(subjectsArray[static_cast<size_t>(ip.row)].name.value_or(""));
  }
  // The tick comes from selIndex_, so a reload or a reused cell shows the current choice.
  cell->setChosen(selIndex_ == ip.row);
  return cell;
}

double CourseModifyViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return SubjectCell::kHeight;
}

void CourseModifyViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // The row is deselected at once, so the table keeps no selected row; the chosen mark shows the
  // choice instead.
  table.deselectRow(ip, false);
  if (ip.row < 0 || ip.row >= static_cast<int>(subjectsArray.size())) return;
  choose(ip.row);
}

// Called only with a row already checked against subjectsArray. cellForRow may give no cell for a
// row that is not drawn; selIndex_ still changes, and cellForRow marks that row correctly when it
// is drawn.
void CourseModifyViewController::choose(int row) {
  const Subject& subject = subjectsArray[static_cast<size_t>(row)];
  subjectId_ = subject.subjectId;
  selSubjectName_ = subject.name;
  auto& table = *layout_->subjectTableView;
  if (selIndex_) {
    if (auto old = std::dynamic_pointer_cast<SubjectCell>(table.cellForRow({0, *selIndex_})))
      old->setChosen(false);
  }
  selIndex_ = row;
  if (auto cell = std::dynamic_pointer_cast<SubjectCell>(table.cellForRow({0, row})))
    cell->setChosen(true);
}

void CourseModifyViewController::changeCourseTableview() {
  // Unchanged subject: close without a request. With no current subject, this check is skipped.
  if (currentCourse && currentCourse == selSubjectName_) {
    dismiss(true);
    return;
  }
  // No subject was ever chosen, so nothing is sent and the editor stays open.
  if (!subjectId_) return;
  auto account = TimetableRequest::accountId();
  if (!account) {
    QL_LOGE("no logged-in user: the slot is not saved");
    return;
  }
  const TimetableRequest::Pairs pairs =
      TimetableRequest::withClientInfo({{"accountId", *account},
                                        {"classId", classId},
                                        {"dayOfWeek", std::to_string(weekday % 7 + 1)},
                                        {"section", std::to_string(section)},
                                        {"subjectId", *subjectId_}});
  // The callback holds only a weak pointer, so a closed editor is not kept alive and a late reply
  // is dropped.
  std::weak_ptr<CourseModifyViewController> weak = self<CourseModifyViewController>();
  TimetableRequest::post(kSavePath, pairs, true, [weak](bool ok, std::optional<Json> reply) {
    if (auto s = weak.lock()) s->readSave(ok, reply);
  });
}

void CourseModifyViewController::readSave(bool ok, const std::optional<Json>& reply) {
  // On success, show the server's message, mark the timetable to reload this class, and close.
  if (ServerReply::acceptedAsText(ok, reply)) {
    Toast::makeText(ServerReply::messageOf(reply));
    if (viewController) {
      viewController->isModify = true;
      viewController->modifyClassId = classId;
    }
    dismiss(true);
    return;
  }
  // Without a network the HTTP client has already said so.
  const bool offline = !ok && reply && reply->is_object() && reply->contains("error");
  // Any other failure shows the server's message, or kFailedText when there is none, and leaves
  // the editor open for another try.
  if (!offline) Toast::makeText(ServerReply::messageOr(reply, kFailedText));
}

void CourseModifyViewController::clickLeftBtn() { dismiss(true); }

}  // namespace ql
