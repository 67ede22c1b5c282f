#pragma once
// The views of the client order form: the tip line, the six-row form table in three sections
// (served here), "确认开通", and the sex and class pickers that share one bar at the bottom.
#include <functional>
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "subscription/FormRowCell.h"
#include "subscription/PickerBar.h"

namespace ql {

class Step2ViewController;

class Step2ViewControllerLayout : public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public std::enable_shared_from_this<Step2ViewControllerLayout> {
 public:
  // Builds the container and wires the button, the pickers and the name fields to `controller`.
  ui::View::Ptr m_InitView(const std::shared_ptr<Step2ViewController>& controller);

  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return FormRowCell::kHeight; }
  double heightForHeader(ui::TableView&, int section) override;
  ui::View::Ptr viewForHeader(ui::TableView&, int section) override;
  bool shouldHighlightRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  // Which picker shows under the bar (none hides both and the bar).
  enum class Shown { None, Sex, Class };
  void showPicker(Shown which);
  Shown shownPicker() const;

  ui::View::Ptr containerView;
  std::shared_ptr<ui::Label> tipLabel;
  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<FormRowCell> schoolCell, classCell, nameCell, sexCell, parentNameCell,
      serviceCell;
  std::shared_ptr<ui::Button> submitBtn;
  PickerBar pickerBar;  // the bar with the class picker
  std::shared_ptr<ui::PickerView> classPicker, sexPicker;

  static constexpr double kTipHeight = 42;
  static constexpr double kTableHeight = 324;
  static constexpr double kHeaderHeight = 30;
  // The bottom of the parent-name row below the container's top.
  static constexpr double kParentNameBottom = kTipHeight + 220 + kHeaderHeight;

 private:
  std::weak_ptr<Step2ViewController> controller_;
};

}  // namespace ql
