#pragma once
// One package of the tariff list: its name on as many lines as it needs, and below it the order
// number and the tariff side by side.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class ServiceCell : public ui::TableViewCell {
 public:
  explicit ServiceCell(const std::string& reuseIdentifier = kReuseIdentifier);
  // Fills the three labels and places them for the name's wrapped height.
  void setSubViewsLayout(const std::string& name, const std::string& code,
                         const std::string& price);
  // The height the name takes, wrapped by words to the label's width.
  static double nameHeight(const std::string& name);

  std::shared_ptr<ui::Label> detailLabel, codeLabel, priceLabel;
  std::string className() const override { return "ServiceCell"; }

  static constexpr const char* kReuseIdentifier = "ServiceCell";
  // Around the name: 12 above it, then 7 + 11 + 12 for the lower labels.
  static constexpr double kExtraHeight = 42;
};

}  // namespace ql
