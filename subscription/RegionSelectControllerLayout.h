#pragma once
// The views of the region screen: the tip line ("全部" or the province's name) and the table of
// regions (served here, a new cell per row). It keeps its copy of the record.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "subscription/Region.h"
#include "subscription/Student.h"

namespace ql {

class RegionSelectControllerLayout
    : public ui::TableViewDataSource,
      public ui::TableViewDelegate,
      public std::enable_shared_from_this<RegionSelectControllerLayout> {
 public:
  // `tickedId`: the id of the current province or city (blank ticks nothing).
  ui::View::Ptr m_InitView(const std::vector<Region>& regions, const std::string& tip,
                           std::string tickedId, std::function<void(const Region&)> onSelect);

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(regions_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  std::shared_ptr<Student> student;
  ui::View::Ptr containerView;
  std::shared_ptr<ui::Label> tipLabel;
  std::shared_ptr<ui::TableView> tableView;

 private:
  std::vector<Region> regions_;
  std::string tickedId_;
  std::function<void(const Region&)> onSelect_;
};

}  // namespace ql
