#pragma once
// A province or city of the region screen: its name, ticked when it is the current one.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "subscription/Region.h"

namespace ql {

class RegionTableViewCell : public ui::TableViewCell {
 public:
  RegionTableViewCell(const Region& region, bool ticked, bool last, double width);
  std::shared_ptr<ui::Label> nameLabel;
  ui::View::Ptr bottomLine;  // the last row's only
  std::string className() const override { return "RegionTableViewCell"; }
  static constexpr double kHeight = 44;
};

}  // namespace ql
