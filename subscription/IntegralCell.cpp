/*
 * A table cell for one points change. It has three labels: the reason, with its time below it, and
 * the signed amount right-aligned at the right edge. The labels are placed against the screen
 * width once, in the constructor, and `setItem` fills them again each time the cell is reused.
 */
#include "subscription/IntegralCell.h"

#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"

namespace ql {
namespace {

// Builds a label with the given frame, a system font of `size` and a colour looked up from a hex
// string.
std::shared_ptr<ui::Label> label(ui::Rect frame, double size, const char* color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->font = ui::Font::system(size);
  l->textColor = AppColor::sharedAppColor().colorWithString(color);
  return l;
}

}  // namespace

IntegralCell::IntegralCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {
  selectionStyle = ui::SelectionStyle::None;
  const double W = ui::Screen::bounds().width();
  // The two left labels are W - 120 wide, and the amount starts at W - 105 and is 90 wide. That
  // leaves 15 points between them and 15 at the right edge.
  title1 = label({15, 10, W - 120, 20}, 15, "#000000");
  title2 = label({15, 34, W - 120, 18}, 14, "#8e8e8e");
  title3 = label({W - 105, 21, 90, 20}, 14, "#f6ab35");
  title3->alignment = ui::TextAlignment::Right;
  contentView()->addSubview(title1);
  contentView()->addSubview(title2);
  contentView()->addSubview(title3);
}

std::string IntegralCell::amountText(const std::string& score) {
  // "-5" stays "-5" and "10" becomes "+10". The sign test uses the integer value, but the text
  // shown is the score exactly as given.
  return StringUtils::toInteger(Json(score)) < 0 ? score : "+" + score;
}

void IntegralCell::setItem(const IntegralItem& item) {
  title1->setText(item.reason.value_or(""));
  // A missing time or reason leaves the label empty, so a reused cell shows nothing from its last
  // item.
  title2->setText(item.creationTime ? DateUtils::date2StringBySecond(*item.creationTime) : "");
  title3->setText(amountText(item.score.value_or("")));
}

}  // namespace ql
