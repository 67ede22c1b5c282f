#pragma once
// The views of the usage query on a white container: the one-row month table (served here), the
// remark, "查询", the five result labels, and the month picker with its bar at the bottom.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "subscription/PickerBar.h"

namespace ql {

class FeeServiceUsingViewController;
class FormRowCell;

class FeeServiceUsingViewControllerLayout
    : public ui::TableViewDataSource,
      public ui::TableViewDelegate,
      public std::enable_shared_from_this<FeeServiceUsingViewControllerLayout> {
 public:
  ui::View::Ptr setFeeServiceUsingView(
      const std::shared_ptr<FeeServiceUsingViewController>& controller);
  // Fits label 5 to its plain text.
  void setResultLabe5Heght(const std::string& text);
  // The height of the text in the system font of that size, wrapped to the screen width less 20
  // within the screen height.
  static double calcLableHeight(const std::string& text, double fontSize);

  int numberOfRows(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> searchConditionTable;
  std::shared_ptr<FormRowCell> monthCell;
  std::shared_ptr<ui::TextField> monthText;
  std::shared_ptr<ui::Label> remarkLabel;
  std::shared_ptr<ui::Button> searchBtn;
  std::shared_ptr<ui::Label> resultLabel1, resultLabel2, resultLabel3, resultLabel4, resultLabel5;
  PickerBar monthPicker;  // monthPicker.picker has tag 0

  static constexpr double kRowHeight = 42;

 private:
  std::weak_ptr<FeeServiceUsingViewController> controller_;
};

}  // namespace ql
