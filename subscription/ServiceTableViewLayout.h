#pragma once
// Builds the package table of the tariff list and serves its rows: one ServiceCell per package
// of `dataSource`, in order. A tap deselects the row and hands the package to the screen.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "subscription/Service.h"

namespace ql {

class FeeServiceInfoViewController;

class ServiceTableViewLayout : public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public std::enable_shared_from_this<ServiceTableViewLayout> {
 public:
  explicit ServiceTableViewLayout(std::vector<Service> rows) : dataSource(std::move(rows)) {}
  // Keeps the screen and returns the table, served by this object.
  std::shared_ptr<ui::TableView> createTableWithFrame(
      const std::shared_ptr<FeeServiceInfoViewController>& controller, ui::Rect rect);
  static double getCellHeight(const std::string& name);

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  std::vector<Service> dataSource;  // the rows shown now

 private:
  std::weak_ptr<FeeServiceInfoViewController> controller_;
};

}  // namespace ql
