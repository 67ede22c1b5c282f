/*
 * Draws one day of check-ins as a table cell. The constructor lays out a date label over a white
 * rounded box one line tall at screen width. initRecord then grows both to heightFor(n) and, for
 * each record, places a dot, a time above it, a result below it and the lines joining neighbours.
 * The controller sizes each row with heightFor, so the row height matches the frames initRecord
 * sets. Every drawn view is also kept in the public vectors in drawing order.
 */
#include "timetable/ScheduleRecordCell.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"

namespace ql {

ScheduleRecordCell::ScheduleRecordCell() : ui::TableViewCell(ui::CellStyle::Default, "") {
  initCell();
}

double ScheduleRecordCell::heightFor(size_t n) {
  // Four check-ins per line, rounded up, with at least one line. For example 5 gives 2 lines, so
  // 75 × 2 + 45 = 195, and 0 gives 120.
  const size_t lines = n == 0 ? 1 : (n + kPerLine - 1) / kPerLine;
  return kLineHeight * static_cast<double>(lines) + kDateHeight;
}

std::string ScheduleRecordCell::tranResult(const std::optional<double>& result) {
  // An absent optional compares unequal to both values, so it gives "".
  if (result == 1.0) return "已打卡";
  if (result == 0.0) return "未打卡";
  return "";
}

void ScheduleRecordCell::initCell() {
  // Widths come from the screen bounds, not from the cell's own frame.
  const double W = ui::Screen::bounds().width();
  auto& colors = AppColor::sharedAppColor();
  selectionStyle = ui::SelectionStyle::None;
  contentView()->setBackgroundColor(colors.colorWithString("#ededf3"));
  rootView = ui::View::make(ui::Rect{0, 0, W, kLineHeight + kDateHeight});
  rootView->setBackgroundColor(colors.colorWithString("#ededf3"));
  dateLabel = std::make_shared<ui::Label>(ui::Rect{12, 0, W - 24, kDateHeight});
  dateLabel->font = ui::Font::system(15);
  dateLabel->textColor = colors.colorWithString("#000000");
  rootView->addSubview(dateLabel);
  recordView = ui::View::make(ui::Rect{12, kDateHeight, W - 24, kLineHeight});
  recordView->setBackgroundColor(colors.colorWithString("#ffffff"));
  recordView->setCornerRadius(5);
  recordView->layer().borderWidth = 0.5;
  recordView->layer().borderColor = ui::Color::gray();
  rootView->addSubview(recordView);
  contentView()->addSubview(rootView);
}

void ScheduleRecordCell::initRecord(const std::vector<ScheduleRecord>& records) {
  if (records.empty()) return;
  const double W = ui::Screen::bounds().width();
  const size_t n = records.size();
  // At least one line, since an empty list returned above.
  const size_t lines = (n + kPerLine - 1) / kPerLine;
  rootView->setFrame({0, 0, W, heightFor(n)});
  recordView->setFrame({12, kDateHeight, W - 24, kLineHeight * static_cast<double>(lines)});
  // Four columns across the box. On a 320 screen each is (320 − 40) / 4 = 70.
  const double cw = (W - 40) / 4;
  for (size_t i = 0; i < n; ++i) {
    const double c = static_cast<double>(i % kPerLine);
    const size_t j = i / kPerLine + 1;  // lines counted from 1
    const double lineY = kLineHeight * static_cast<double>(j);
    auto time = std::make_shared<ui::Label>(ui::Rect{c * cw + 24, lineY - 67, cw, 20});
    time->font = ui::Font::system(14);
    time->setText(records[i].recordTime.value_or(""));
    auto result = std::make_shared<ui::Label>(ui::Rect{c * cw + 24, lineY - 29, cw, 20});
    result->font = ui::Font::system(14);
    result->setText(tranResult(records[i].result));

    // Three kinds of line. A full-width link joins neighbours on the same line, a one-third stub
    // leaves a full line when another follows, and a stub at x 22 leads into the first dot of
    // every line from the second. For n = 5: links after records 0–2, an exit stub after 3 and an
    // entry stub before 4.
    const bool endsLine = (i + 1) % kPerLine == 0;
    const double y = lineY - 40;
    if (!endsLine && i + 1 < n) {
      connectors.push_back(StyleUtil::drawLine(recordView, {c * cw + 42, y, cw, 2}));
    }
    if (endsLine && j < lines) {
      connectors.push_back(StyleUtil::drawLine(recordView, {c * cw + 42, y, cw / 3, 2}));
    }
    if (i % kPerLine == 0 && j >= 2) {
      connectors.push_back(StyleUtil::drawLine(recordView, {22, y, cw / 3, 2}));
    }
    auto dot = std::make_shared<ui::ImageView>(ui::Rect{c * cw + 37, lineY - 45, 12, 12});
    // Green only for a result of exactly 1; 0 or absent gives red.
    dot->setImageNamed(records[i].result == 1.0 ? "icon_jzzs_greenpoint" : "icon_jzzs_redpoint");
    recordView->addSubview(dot);
    recordView->addSubview(time);
    recordView->addSubview(result);
    // Appended, not replaced; each row's cell is new, so each list covers one day.
    timeLabels.push_back(time);
    resultLabels.push_back(result);
    dots.push_back(dot);
  }
}

}  // namespace ql
