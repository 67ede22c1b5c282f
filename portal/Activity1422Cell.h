#pragma once
// A feature card of the "独家策划" lists: a wide picture with a white bar under it holding the
// title and the click count beside a "hot" icon. The header row ("djch.jpg") shows its picture
// alone. Self-contained: built from one column record, no reuse.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "store/ColumnItem.h"

namespace ql {

class Activity1422Cell : public ui::TableViewCell {
 public:
  static constexpr const char* kHeaderPicture = "djch.jpg";
  static constexpr const char* kPlaceholder = "loading_zt";
  static constexpr double kHeaderHeight = 128.5;
  static constexpr double kHeight = 195;

  explicit Activity1422Cell(const ColumnItem& item);
  void initSubviews(const ColumnItem& item);
  // The width of the text in the system font of that size, within the screen.
  static double caclTitleWidth(const std::string& text, double fontSize);

  std::shared_ptr<ui::ImageView> mainImageView;
  std::shared_ptr<ui::View> bottomView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::ImageView> hotView;
  std::shared_ptr<ui::Label> numLabel;

  std::string className() const override { return "Activity1422Cell"; }
};

}  // namespace ql
