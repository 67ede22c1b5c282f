#pragma once
// One row of the "精彩活动" time line: a centred time stamp over a white bubble holding the
// column's title, date, picture, summary and a "阅读全文" arrow. A tap on a bubble that holds a
// link, or on the arrow, hands the bubble's link to `viewDtlBlock`. The row-height rule lives here
// too, so the table and the layout share one set of numbers.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "portal/ColumnCellData.h"

namespace ql {

// The bubble: turns grey while a touch rests on it, when it holds a column (tag 1000).
class ColumnBubbleView : public ui::View {
 public:
  using ui::View::View;
  std::string link;  // the column's content path; empty for none
  void touchesBegan(ui::Point) override;
  void touchesEnded(ui::Point) override;
  void touchesCancelled(ui::Point) override;
  std::string className() const override { return "ColumnBubbleView"; }
};

class ColumnCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ColumnCell";
  static constexpr int kColumnTag = 1000;
  static constexpr double kHeaderHeight = 61;
  static constexpr const char* kReadFullText = "阅读全文";

  ColumnCell();
  void setContent(const ColumnCellData& data, ui::IndexPath indexPath);
  // 61 for the time header plus the bubble: 29, and the texts and fixed parts of a column.
  static double getCellHeight(const ColumnCellData& data);

  void wrapViewTap();
  void readFullBtnClick();

  std::function<void(const std::string& link)> viewDtlBlock;
  std::weak_ptr<ui::TableView> tableView;

  std::shared_ptr<ui::View> timeView;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ColumnBubbleView> wrapView;
  std::shared_ptr<ui::Label> titleLabel, dateLabel, imageTipLabel, contentLabel, readFullLabel;
  std::shared_ptr<ui::ImageView> imageView;
  ui::View::Ptr lineView;
  std::shared_ptr<ui::Button> readFullBtn;
  std::string className() const override { return "ColumnCell"; }
};

}  // namespace ql
