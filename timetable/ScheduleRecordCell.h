#pragma once
// One day of the attendance records: the date over a white box in which the day's check-ins stand
// in lines of four dots (green when clocked in), each with its time above and its result below,
// joined by lines, with short stubs leading from a full line into the next.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "timetable/ScheduleRecord.h"

namespace ql {

class ScheduleRecordCell : public ui::TableViewCell {
 public:
  ScheduleRecordCell();
  void initCell();
  // Draws the day's check-ins and sizes the cell; nothing for no records.
  void initRecord(const std::vector<ScheduleRecord>& records);
  // 1 "已打卡", 0 "未打卡", anything else "".
  static std::string tranResult(const std::optional<double>& result);
  // The row height for a day's n check-ins (no check-ins: the empty box's height).
  static double heightFor(size_t n);

  ui::View::Ptr rootView;
  std::shared_ptr<ui::Label> dateLabel;
  ui::View::Ptr recordView;
  // What initRecord drew, in drawing order.
  std::vector<std::shared_ptr<ui::Label>> timeLabels, resultLabels;
  std::vector<std::shared_ptr<ui::ImageView>> dots;
  std::vector<ui::View::Ptr> connectors;
  std::string className() const override { return "ScheduleRecordCell"; }

  static constexpr double kLineHeight = 75;
  static constexpr double kDateHeight = 45;
  static constexpr size_t kPerLine = 4;
};

}  // namespace ql
