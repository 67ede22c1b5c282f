/*
 * Implements the wheel picker, the multi-select list and the date picker. The wheel asks its
 * weakly held data source for counts and its delegate for titles. It keeps one selected row per
 * component, clamped or rejected against the row count. The list and the date picker hold their
 * own state and report through callbacks or control actions.
 */
#include "platform/ui/Picker.h"

#include <algorithm>

#include "platform/ui/Bars.h"

namespace ql::ui {

PickerView::PickerView(Rect frame) : View(frame) {
  if (auto bg = Appearance::shared().pickerBackground) setBackgroundColor(bg);
}

int PickerView::numberOfComponents() const {
  auto ds = dataSource_.lock();
  // The data source takes a non-const reference, hence the const_cast.
  return ds ? ds->numberOfComponents(const_cast<PickerView&>(*this)) : 0;
}

int PickerView::numberOfRows(int component) const {
  auto ds = dataSource_.lock();
  // An out-of-range component answers 0 rows without asking the data source.
  if (!ds || component < 0 || component >= numberOfComponents()) return 0;
  return ds->numberOfRows(const_cast<PickerView&>(*this), component);
}

std::string PickerView::titleForRow(int row, int component) const {
  auto d = delegate_.lock();
  return d ? d->titleForRow(const_cast<PickerView&>(*this), row, component) : std::string{};
}

void PickerView::selectRow(int row, int component, bool) {
  int rows = numberOfRows(component);
  if (rows <= 0) return;
  // Clamped, e.g. row 10 with 4 rows selects 3; with no rows the call is ignored and nothing is
  // stored.
  selected_[component] = std::clamp(row, 0, rows - 1);
}

int PickerView::selectedRow(int component) const {
  // -1 for a component without rows; 0 for one never selected.
  if (numberOfRows(component) <= 0) return -1;
  auto it = selected_.find(component);
  return it == selected_.end() ? 0 : it->second;
}

void PickerView::reloadAllComponents() {
  for (int c = 0; c < numberOfComponents(); ++c) reloadComponent(c);
}

void PickerView::reloadComponent(int component) {
  int rows = numberOfRows(component);
  auto it = selected_.find(component);
  // A stale selection shrinks to the last row, e.g. 7 after a reload to 3 rows becomes 2; 0 rows
  // gives 0.
  if (it != selected_.end() && it->second >= rows) it->second = std::max(0, rows - 1);
  setNeedsDisplay();
}

bool PickerView::userTurn(int row, int component) {
  // Unlike selectRow, an out-of-range turn is rejected, not clamped.
  if (row < 0 || row >= numberOfRows(component)) return false;
  selected_[component] = row;
  // Holds the view while the delegate runs, since the delegate may remove it.
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->didSelectRow(*this, row, component);
  return true;
}

void PickerView::describeProperties(std::vector<std::string>& out) const {
  for (int c = 0; c < numberOfComponents(); ++c) {
    int r = selectedRow(c);
    out.push_back("wheel" + std::to_string(c) + "=\"" + (r >= 0 ? titleForRow(r, c) : "") + "\"");
  }
  View::describeProperties(out);
}

MultiSelectPicker::MultiSelectPicker(std::vector<std::string> entries, Rect frame)
    : View(frame), ticked(entries.size(), false), entries_(std::move(entries)) {}

void MultiSelectPicker::tapEntry(size_t index) {
  if (index < ticked.size()) ticked[index] = !ticked[index];
}

void MultiSelectPicker::confirm() {
  std::vector<size_t> out;
  // Indices in entry order, e.g. ticks {true,false,true} give {0,2}.
  for (size_t i = 0; i < ticked.size(); ++i)
    if (ticked[i]) out.push_back(i);
  // Held before removeFromSuperview, which may drop the last other reference.
  auto keep = shared_from_this();
  removeFromSuperview();
  if (onConfirm) onConfirm(out);
}

void MultiSelectPicker::cancel() {
  auto keep = shared_from_this();
  removeFromSuperview();
  if (onCancel) onCancel();
}

void MultiSelectPicker::describeProperties(std::vector<std::string>& out) const {
  std::string s = "entries=[";
  for (size_t i = 0; i < entries_.size(); ++i)
    s += (i ? "|" : "") + std::string(ticked[i] ? "✓" : "") + entries_[i];
  out.push_back(s + "]");
  out.push_back("buttons=[取消|确定]");
  View::describeProperties(out);
}

DatePicker::DatePicker(Rect frame) : Control(frame), date_(platform::MainLoop::main().now()) {}

platform::TimePoint DatePicker::clamp(platform::TimePoint d) const {
  // The minimum is applied first, so if the minimum is after the maximum, the maximum wins.
  if (minimumDate && d < *minimumDate) d = *minimumDate;
  if (maximumDate && d > *maximumDate) d = *maximumDate;
  return d;
}

void DatePicker::setDate(platform::TimePoint d, bool) { date_ = clamp(d); }

void DatePicker::setMinimumDate(std::optional<platform::TimePoint> d) {
  minimumDate = d;
  // A new bound re-clamps the current date at once.
  date_ = clamp(date_);
}

void DatePicker::setMaximumDate(std::optional<platform::TimePoint> d) {
  maximumDate = d;
  date_ = clamp(date_);
}

void DatePicker::userTurn(platform::TimePoint d) {
  date_ = clamp(d);
  // Value-changed is sent even when clamping leaves the date as it was.
  sendActions(ControlEvent::ValueChanged);
}

}  // namespace ql::ui
