#pragma once
// One row of the account switch: the default head picture in a circle and the account's name.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class IconNameCell : public ui::TableViewCell {
 public:
  IconNameCell(ui::CellStyle style, const std::string& reuseIdentifier);
  void initCell();

  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::Label> name;
  std::string className() const override { return "IconNameCell"; }

  static constexpr double kHeight = 62;
};

}  // namespace ql
