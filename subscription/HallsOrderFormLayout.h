#pragma once
// The views both business-hall screens share: on "#ededf3", a table of 44-point form rows that
// does not scroll (served here), the confirm button 15 from each side below it, and the
// one-column picker with its bar at the bottom. A row tap goes to the screen's `onRow`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "subscription/FormRowCell.h"
#include "subscription/PickerBar.h"

namespace ql {

class HallsOrderFormLayout : public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public std::enable_shared_from_this<HallsOrderFormLayout> {
 public:
  struct Row {
    std::string caption, placeholder;
    bool editable = false, disclosure = false;
  };
  // Builds the container (below the bars) with the table at `tableTop`; returns the container.
  ui::View::Ptr m_InitView(const std::vector<Row>& rows, double tableTop,
                           const std::string& buttonTitle, std::function<void(int row)> onRow);

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(cells.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return FormRowCell::kHeight; }
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> tableView;
  std::vector<std::shared_ptr<FormRowCell>> cells;
  std::shared_ptr<ui::Button> confirmBtn;
  PickerBar picker;

  static constexpr double kButtonGap = 20;

 private:
  std::function<void(int)> onRow_;
};

}  // namespace ql
