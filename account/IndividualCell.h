#pragma once
// A menu row of the personal page (and of the settings page): a small icon, a title, the
// disclosure arrow and a hairline at the bottom.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class IndividualCell : public ui::TableViewCell {
 public:
  explicit IndividualCell(const std::string& reuseIdentifier = kReuseIdentifier);

  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::Label> title1;
  ui::View::Ptr line;
  std::string className() const override { return "IndividualCell"; }

  static constexpr const char* kReuseIdentifier = "individualCell";
};

}  // namespace ql
