/*
 * Builds the whole card in the constructor from one column record. The header picture gets an
 * image of its own height and nothing else. Any other record gets a 173-high picture at y 8, plus
 * a white bar at y 167 that covers the picture's last 14 points. The bar holds the title on the
 * left and the click count right-aligned, with the hot icon just left of the count.
 */
#include "portal/Activity1422Cell.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"

namespace ql {
namespace {

constexpr double kInset = 14, kBarTop = 167, kBarHeight = 30;

}  // namespace

Activity1422Cell::Activity1422Cell(const ColumnItem& item)
    : ui::TableViewCell(ui::CellStyle::Default, "") {
  initSubviews(item);
}

// The screen's size is the largest area allowed, so for a short text only the measured width
// matters.
double Activity1422Cell::caclTitleWidth(const std::string& text, double fontSize) {
  const ui::Rect screen = ui::Screen::bounds();
  return StyleUtil::getTextSize(text, ui::Font::system(fontSize), {screen.width(), screen.height()})
      .width;
}

void Activity1422Cell::initSubviews(const ColumnItem& item) {
  selectionStyle = ui::SelectionStyle::None;
  setBackgroundColor(ui::Color::hex("#f2f2f2"));
  const double width = ui::Screen::bounds().width();
  // A missing picture address becomes "", which then falls through to the placeholder image.
  const std::string picture = item.picUrl.value_or("");
  if (picture == kHeaderPicture) {
    mainImageView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, kHeaderHeight});
    mainImageView->setImageNamed(picture);
    contentView()->addSubview(mainImageView);
    return;
  }
  mainImageView = std::make_shared<ui::ImageView>(ui::Rect{0, 8, width, 173});
  // A web address loads asynchronously over the placeholder; any other text is used as a bundled
  // image name.
  if (TavuAppUtils::hasHttpPrefix(picture)) {
    // The server may change a feature's picture under the same address.
    mainImageView->setImageURL(picture, kPlaceholder, ui::ImageLoadOption::RefreshCached);
  } else {
    mainImageView->setImageNamed(picture.empty() ? kPlaceholder : picture);
  }
  contentView()->addSubview(mainImageView);

  const double barWidth = width - 2 * kInset;
  bottomView = std::make_shared<ui::View>(ui::Rect{kInset, kBarTop, barWidth, kBarHeight});
  bottomView->setBackgroundColor(ui::Color::white());
  // The title has a fixed width of 182 points starting 8 points in, whatever the count's width.
  titleLabel = std::make_shared<ui::Label>(ui::Rect{8, 0, 182, kBarHeight});
  titleLabel->font = ui::Font::system(14);
  titleLabel->textColor = ui::Color::hex("#3c3c3c");
  titleLabel->setText(item.title.value_or(""));
  bottomView->addSubview(titleLabel);

  const std::string count = std::to_string(item.clickedCount);
  const double countWidth = caclTitleWidth(count, 14);
  // The count is right-aligned 8 points from the bar's end: on a 375-wide screen the bar is 347
  // wide, so a count 20 wide starts at 319.
  const double countX = barWidth - 8 - countWidth;
  numLabel = std::make_shared<ui::Label>(ui::Rect{countX, 8, countWidth, 14});
  numLabel->font = ui::Font::system(14);
  numLabel->textColor = ui::Color::hex("#ff0033");
  numLabel->setText(count);
  bottomView->addSubview(numLabel);
  // The icon sits 5 points left of the count (at 298.5 in the example above); at y 5.75 with
  // height 18.5, its centre is at 15, the middle of the 30-high bar.
  hotView = std::make_shared<ui::ImageView>(ui::Rect{countX - 5 - 15.5, 5.75, 15.5, 18.5});
  hotView->setImageNamed("icon_hot2");
  bottomView->addSubview(hotView);
  contentView()->addSubview(bottomView);
}

}  // namespace ql
