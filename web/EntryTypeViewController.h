#pragma once
// "作品类别": the six categories of an activity work, one row each, whether or not the user may
// still hand in a work of that kind. A tap hands the category's name back to the works screen and
// returns to it; the works screen's return check decides whether the choice stands.
#include <memory>

#include "foundation/BaseViewController.h"
#include "platform/ui/TableView.h"

namespace ql {

class EntryEditViewController;

class EntryTypeViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  // The works screen that opened this one (the name as the screen has always spelt it).
  std::weak_ptr<EntryEditViewController> editEiewController;

  void viewDidLoad() override;
  std::string screenName() const override { return "EntryTypeViewController"; }

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kHeight; }
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  std::shared_ptr<ui::TableView> tableView;

  static constexpr double kHeight = 44;
  static constexpr const char* kReuseIdentifier = "templateCell";
};

}  // namespace ql
