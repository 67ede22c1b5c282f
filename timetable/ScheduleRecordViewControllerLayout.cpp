/*
 * Builds the attendance screen's views: a black container and a table with the same frame inside
 * it. The table takes the screen as its data source and delegate, and the container is added to
 * the screen's view. The frame spans the screen's width and its height less 64, so the table
 * covers the container's colour wherever it reaches.
 */
#include "timetable/ScheduleRecordViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "timetable/ScheduleRecordViewController.h"

namespace ql {

ui::View::Ptr ScheduleRecordViewControllerLayout::m_InitView(
    const std::shared_ptr<ScheduleRecordViewController>& screen) {
  const auto screenRect = ui::Screen::bounds();
  // Container and table share this one frame, so the table fills the container exactly.
  const ui::Rect frame{0, 0, screenRect.width(), screenRect.height() - 64};
  auto& colors = AppColor::sharedAppColor();
  containerView = ui::View::make(frame);
  containerView->setBackgroundColor(colors.colorWithString("#000000"));
  scheduleRecordTableView = std::make_shared<ui::TableView>(frame);
  scheduleRecordTableView->setBackgroundColor(colors.colorWithString("#ededf3"));
  scheduleRecordTableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  StyleUtil::setTableViewStyle(scheduleRecordTableView);
  scheduleRecordTableView->setDataSource(screen);
  scheduleRecordTableView->setTableDelegate(screen);
  containerView->addSubview(scheduleRecordTableView);
  screen->view()->addSubview(containerView);
  return containerView;
}

}  // namespace ql
