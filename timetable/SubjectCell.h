#pragma once
// One subject of the slot editor: its name and, when chosen, a tick and the chosen colour. While
// pressed its content shrinks a little.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class SubjectCell : public ui::TableViewCell {
 public:
  SubjectCell(ui::CellStyle style, const std::string& reuseIdentifier);
  void initCell();
  // The chosen look ("#1fbaf3" and the tick) or the plain one ("#444444", no tick).
  void setChosen(bool chosen);
  bool isChosen() const { return !selectImg->isHidden(); }
  void setHighlighted(bool highlighted, bool animated) override;

  std::shared_ptr<ui::Label> subjcetLabel;
  std::shared_ptr<ui::ImageView> selectImg;
  std::string className() const override { return "SubjectCell"; }

  static constexpr const char* kReuseIdentifier = "subjectCell";
  static constexpr double kHeight = 44;
  static constexpr const char* kAnimationKey = "iconAnimation";
  static constexpr double kPressedScale = 0.95;
  static constexpr double kPressSeconds = 0.1;
};

}  // namespace ql
