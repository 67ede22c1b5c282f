#pragma once
// The school search's result table: one SchoolCell per school shown, as tall as its name needs.
// A tap hands the school to `onSelect`.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/TableView.h"
#include "subscription/School.h"

namespace ql {

class SchoolTableViewLayout : public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public std::enable_shared_from_this<SchoolTableViewLayout> {
 public:
  std::shared_ptr<ui::TableView> createTableWithFrame(ui::Rect frame,
                                                      std::function<void(const School&)> onSelect);

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath ip) override;
  double heightForRow(ui::TableView& table, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  std::vector<School> dataSource;  // the rows shown

 private:
  std::function<void(const School&)> onSelect_;
};

}  // namespace ql
