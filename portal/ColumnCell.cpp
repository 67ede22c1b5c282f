/*
 * Builds and fills one time-line row. The constructor creates every subview once. setContent hides
 * them all, resets the bubble's tag, link and colour, and then shows and lays out the column parts
 * only for an activity-type record. Row height and bubble height share the same constants and the
 * heights measured in ColumnCellData, so getCellHeight and setContent agree. Taps on the bubble or
 * the arrow reach wrapViewTap or readFullBtnClick, which hand the bubble's link to viewDtlBlock.
 * The bubble's grey pressed state follows its tag.
 */
#include "portal/ColumnCell.h"

#include "foundation/ButtonStyleUtil.h"
#include "foundation/DateUtils.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/Gesture.h"
#include "portal/ColumnReplies.h"

namespace ql {
namespace {

// The bubble's fixed parts around the two measured texts: the empty bubble, and what a column
// adds (margins, date line, picture, rule and the "阅读全文" line).
constexpr double kEmptyBubbleHeight = 29;
// Equals the offset of the "阅读全文" line below the two texts; that line's 20 points and the bottom
// margin fit within kEmptyBubbleHeight, which is added on top.
constexpr double kColumnBubbleExtra = 233;
// The picture starts 42 below the title and ends at 197, leaving 12 points before the summary at
// 209.
constexpr double kPictureHeight = 155;

ui::Color color(const char* hex) { return ui::Color::hex(hex); }

// The new label is added to `parent`, which keeps it in its view tree.
std::shared_ptr<ui::Label> label(const ui::View::Ptr& parent, const ui::Font& font,
                                 const ui::Color& textColor) {
  auto l = std::make_shared<ui::Label>();
  l->font = font;
  l->textColor = textColor;
  parent->addSubview(l);
  return l;
}

}  // namespace

void ColumnBubbleView::touchesBegan(ui::Point) {
  // Only a bubble holding a column turns grey; an empty bubble (tag 0) stays white.
  if (tag() == ColumnCell::kColumnTag) setBackgroundColor(color("#f2f2f2"));
}

void ColumnBubbleView::touchesEnded(ui::Point) {
  if (tag() == ColumnCell::kColumnTag) setBackgroundColor(ui::Color::white());
}

// A cancelled touch restores white as an ended one does, so an interrupted press does not leave
// the bubble grey.
void ColumnBubbleView::touchesCancelled(ui::Point p) { touchesEnded(p); }

ColumnCell::ColumnCell() : ui::TableViewCell(ui::CellStyle::Default, kReuseIdentifier) {
  selectionStyle = ui::SelectionStyle::None;
  const double width = ui::Screen::bounds().width();
  auto content = contentView();

  timeView = ui::View::make();
  content->addSubview(timeView);
  timeLabel = label(timeView, ui::Font::system(11), color("#8e8e8e"));

  // The bubble starts with zero height; setContent gives each row its real height.
  wrapView = std::make_shared<ColumnBubbleView>(ui::Rect{10, kHeaderHeight, width - 20, 0});
  wrapView->setBackgroundColor(ui::Color::white());
  wrapView->layer().borderWidth = 0.5;
  wrapView->layer().borderColor = color("#d1d0d0");
  wrapView->setCornerRadius(4);
  content->addSubview(wrapView);
  // The bubble and the arrow live inside the cell, so the cell outlives their actions.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([this](ui::GestureRecognizer&) { wrapViewTap(); });
  wrapView->addGestureRecognizer(tap);

  titleLabel = label(wrapView, ui::Font::boldSystem(17), color("#000000"));
  titleLabel->numberOfLines = 0;
  titleLabel->lineBreakMode = ui::LineBreakMode::CharWrap;
  dateLabel = label(wrapView, ui::Font::boldSystem(11), color("#8e8e8e"));
  imageView = std::make_shared<ui::ImageView>();
  imageView->setContentMode(ui::ContentMode::AspectFill);
  imageView->setClipsToBounds(true);
  wrapView->addSubview(imageView);
  imageTipLabel = label(imageView, ui::Font::system(14), ui::Color::white());
  contentLabel = label(wrapView, ui::Font::system(14), color("#333333"));
  contentLabel->numberOfLines = 0;
  contentLabel->lineBreakMode = ui::LineBreakMode::CharWrap;
  lineView = StyleUtil::drawLine(wrapView, {10, 0, width - 40, 0.5});
  readFullLabel = label(wrapView, ui::Font::boldSystem(14), color("#000000"));
  readFullLabel->text = kReadFullText;
  // The button's y is set again per row in setContent.
  readFullBtn = ui::Button::make({width - 42, 0, 16, 26});
  auto arrow = ui::Image::named("icon_jyzx_youjiantou@2x");
  readFullBtn->setImage(arrow);
  // The highlighted state uses the arrow at 0.2 transparency as press feedback.
  readFullBtn->setImage(ButtonStyleUtil::transparentImage(arrow, 0.2),
                        ui::ControlState::Highlighted);
  readFullBtn->addAction(ui::ControlEvent::TouchUpInside,
                         [this](ui::Control&) { readFullBtnClick(); });
  wrapView->addSubview(readFullBtn);
}

double ColumnCell::getCellHeight(const ColumnCellData& data) {
  // Example: a non-activity row is 61 + 29 = 90. An activity with a 20-point title and a 34-point
  // summary is 90 + 20 + 34 + 233 = 377.
  double height = kHeaderHeight + kEmptyBubbleHeight;
  if (data.result.columnType == ColumnTypes::kActivity) {
    height += data.titleHeight + data.contentHeight + kColumnBubbleExtra;
  }
  return height;
}

void ColumnCell::setContent(const ColumnCellData& data, ui::IndexPath) {
  const ColumnItem& item = data.result;
  const double width = ui::Screen::bounds().width();
  // A missing or unreadable time shows no time texts.
  const auto modified = data.modifiedAt();

  timeLabel->setText(modified ? DateUtils::getTimeSimpleStr(*modified) : "");
  const double textWidth = StyleUtil::getTextSize(timeLabel->text, timeLabel->font).width;
  // The time view is centred with 35 points on each side of the text: a 60-point text gives a
  // 130-point view at x = (width - 130) / 2.
  timeView->setFrame({(width - (textWidth + 70)) / 2, 0, textWidth + 70, kHeaderHeight});
  timeLabel->setFrame({35, 30, textWidth, 11});

  // Cells are reused, so parts shown for an earlier activity are hidden first.
  for (const auto& view :
       {ui::View::Ptr(titleLabel), ui::View::Ptr(dateLabel), ui::View::Ptr(imageView),
        ui::View::Ptr(imageTipLabel), ui::View::Ptr(contentLabel), ui::View::Ptr(readFullLabel)}) {
    view->setHidden(true);
  }
  // The tag and link are reset so a reused cell that held a column neither greys on touch nor
  // opens a link.
  wrapView->setTag(0);
  wrapView->link.clear();
  wrapView->setBackgroundColor(ui::Color::white());

  double bubbleHeight = kEmptyBubbleHeight;
  if (item.columnType == ColumnTypes::kActivity) {
    const double titleH = data.titleHeight, contentH = data.contentHeight;
    wrapView->setTag(kColumnTag);
    wrapView->link = item.contentUrl.value_or("");
    titleLabel->setText(item.title.value_or(""));
    titleLabel->setFrame({10, 10, width - 40, titleH});
    dateLabel->setText(modified ? DateUtils::getDateStr(*modified) : "");
    dateLabel->setFrame({10, titleH + 15, width - 40, 14});
    imageView->setFrame({10, titleH + 42, width - 40, kPictureHeight});
    imageView->setImageURL(item.picUrl.value_or(""));
    contentLabel->setText(item.remark.value_or(""));
    contentLabel->setFrame({10, titleH + 209, width - 40, contentH});
    lineView->setFrame({10, titleH + contentH + 223, width - 40, 0.5});
    readFullLabel->setFrame({10, titleH + contentH + 233, 100, 20});
    readFullBtn->setFrame({width - 42, titleH + contentH + 231, 16, 26});
    for (const auto& view :
         {ui::View::Ptr(titleLabel), ui::View::Ptr(dateLabel), ui::View::Ptr(imageView),
          ui::View::Ptr(contentLabel), ui::View::Ptr(readFullLabel)}) {
      view->setHidden(false);
    }
    // The same sum as getCellHeight without the 61-point header, so the bubble fills its row.
    bubbleHeight = titleH + contentH + kColumnBubbleExtra + kEmptyBubbleHeight;
  }
  // The frame is set for every record, so a non-activity row shrinks the bubble back to 29.
  wrapView->setFrame({10, kHeaderHeight, width - 20, bubbleHeight});
}

void ColumnCell::wrapViewTap() {
  // The bubble tap does nothing when the link is empty.
  if (!wrapView->link.empty() && viewDtlBlock) viewDtlBlock(wrapView->link);
}

void ColumnCell::readFullBtnClick() {
  // Unlike the bubble tap, the arrow hands over the link even when it is empty.
  if (viewDtlBlock) viewDtlBlock(wrapView->link);
}

}  // namespace ql
