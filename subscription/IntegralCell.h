#pragma once
// One change of points: the reason, its time below, and the signed amount at the right.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "store/IntegralItem.h"

namespace ql {

class IntegralCell : public ui::TableViewCell {
 public:
  explicit IntegralCell(const std::string& reuseIdentifier = kReuseIdentifier);
  void setItem(const IntegralItem& item);
  // The score unchanged when negative, else with "+" ("+0").
  static std::string amountText(const std::string& score);

  std::shared_ptr<ui::Label> title1, title2, title3;
  std::string className() const override { return "IntegralCell"; }

  static constexpr const char* kReuseIdentifier = "integralCell";
  static constexpr double kHeight = 62;
};

}  // namespace ql
