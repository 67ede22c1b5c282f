#pragma once
// The choice of a class whose album opens, for a teacher of several classes: one row per class;
// a tap pops the row and then opens that class's album.
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/TableView.h"
#include "store/UserItem.h"

namespace ql {

class ClassChooseViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 44;
  std::vector<Clazz> classArray;
  std::shared_ptr<ui::TableView> tableView;

  void viewDidLoad() override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;
  std::string screenName() const override { return "ClassChooseViewController"; }
};

}  // namespace ql
