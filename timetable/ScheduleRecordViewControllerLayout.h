#pragma once
// The views of the attendance records: a container below the bars holding the table of days.
#include <memory>

#include "platform/ui/TableView.h"

namespace ql {

class ScheduleRecordViewController;

class ScheduleRecordViewControllerLayout {
 public:
  // Builds the views, makes the screen the table's data source and delegate, adds the container
  // to its view and returns it.
  ui::View::Ptr m_InitView(const std::shared_ptr<ScheduleRecordViewController>& screen);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> scheduleRecordTableView;
};

}  // namespace ql
