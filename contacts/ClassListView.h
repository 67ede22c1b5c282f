#pragma once
// The class chooser "选择班级": one row per class of a user in several classes, in the order
// given; choosing one opens that class's QR-code page. The list is fixed when the screen opens.
#include <memory>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/TableView.h"
#include "store/UserItem.h"

namespace ql {

class ClassListView : public BaseViewController,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate {
 public:
  std::vector<Clazz> classArray;  // set by the opener before the push
  void viewDidLoad() override;
  std::string screenName() const override { return "ClassListView"; }

  int numberOfRows(ui::TableView&, int section) override;
  // Rows are made anew every time: the class name centred, the class id as the row's value.
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  const std::shared_ptr<ui::TableView>& classTableView() const { return classTableView_; }
  static constexpr double kRowHeight = 44;

 private:
  std::shared_ptr<ui::TableView> classTableView_;
};

}  // namespace ql
