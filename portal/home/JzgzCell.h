#pragma once
// One row of the home page's news ticker: a red tag ("[最新]" or "[必读]") and the item's title.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class JzgzCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "JzgzCell";
  static constexpr double kHeight = 26;

  explicit JzgzCell(ui::CellStyle style = ui::CellStyle::Default,
                    std::string reuseIdentifier = kReuseIdentifier);

  std::shared_ptr<ui::Label> sign;
  std::shared_ptr<ui::Label> title;
  std::string className() const override { return "JzgzCell"; }

 private:
  void initCell();
};

}  // namespace ql
