#pragma once
// Pickers: the wheel picker (components, rows, titles or views; did-select only when the user
// turns it), the multi-select list with its own "取消" and "确定", and the date picker (mode,
// minimum and maximum with clamping, value-changed when turned).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/loop/MainLoop.h"
#include "platform/ui/Control.h"

namespace ql::ui {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponents(PickerView&) { return 1; }
  virtual int numberOfRows(PickerView&, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::string titleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
  virtual View::Ptr viewForRow(PickerView&, int /*row*/, int /*component*/) { return nullptr; }
  virtual double rowHeight(PickerView&, int /*component*/) { return 32; }
  virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
 public:
  explicit PickerView(Rect frame = {});
  void setDataSource(const std::shared_ptr<PickerViewDataSource>& d) { dataSource_ = d; }
  void setPickerDelegate(const std::shared_ptr<PickerViewDelegate>& d) { delegate_ = d; }
  int numberOfComponents() const;
  int numberOfRows(int component) const;
  std::string titleForRow(int row, int component) const;
  // In code: no delegate call.
  void selectRow(int row, int component, bool animated);
  int selectedRow(int component) const;
  void reloadAllComponents();
  void reloadComponent(int component);
  // A user's turn of a wheel to a row: the delegate hears it.
  bool userTurn(int row, int component);

  std::string className() const override { return "PickerView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::map<int, int> selected_;
};

// A list of entries with check marks, "取消" and "确定". Confirm hands back the ticked entries in
// entry order; cancel hands back nothing.
class MultiSelectPicker : public View {
 public:
  explicit MultiSelectPicker(std::vector<std::string> entries, Rect frame = {});
  const std::vector<std::string>& entries() const { return entries_; }
  std::vector<bool> ticked;
  std::function<void(std::vector<size_t> indices)> onConfirm;
  std::function<void()> onCancel;
  // A user's tap on an entry toggles its check mark.
  void tapEntry(size_t index);
  void confirm();
  void cancel();
  std::string className() const override { return "MultiSelectPicker"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  std::vector<std::string> entries_;
};

class DatePicker : public Control {
 public:
  enum class Mode { Time, Date, DateAndTime, CountDownTimer };
  explicit DatePicker(Rect frame = {});
  Mode mode = Mode::Date;
  platform::TimePoint date() const { return date_; }
  // Clamped between the minimum and the maximum.
  void setDate(platform::TimePoint d, bool animated = false);
  std::optional<platform::TimePoint> minimumDate, maximumDate;
  void setMinimumDate(std::optional<platform::TimePoint> d);
  void setMaximumDate(std::optional<platform::TimePoint> d);
  // A user's turn to a date: clamped, then value-changed.
  void userTurn(platform::TimePoint d);
  std::string className() const override { return "DatePicker"; }

 private:
  platform::TimePoint clamp(platform::TimePoint d) const;
  platform::TimePoint date_;
};

}  // namespace ql::ui
