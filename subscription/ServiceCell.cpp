/*
 * Lays out one tariff row. The constructor builds a bordered cell with a wrapping name label and
 * two gray labels. setSubViewsLayout measures the name and places the name label, then the code
 * and price labels side by side below it. nameHeight uses the same width as the name label, so the
 * table's row height (name height + kExtraHeight) matches this layout.
 */
#include "subscription/ServiceCell.h"

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"

namespace ql {
namespace {

// Shared look of the code and price labels: 14 pt gray.
std::shared_ptr<ui::Label> grayLabel() {
  auto label = std::make_shared<ui::Label>();
  label->font = ui::Font::system(14);
  label->textColor = AppColor::sharedAppColor().colorWithString("#8e8e8e");
  return label;
}

}  // namespace

ServiceCell::ServiceCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {
  accessoryType = ui::AccessoryType::None;
  // A thin border drawn by each cell, since the service table turns its separators off.
  contentView()->layer().borderWidth = 0.25;
  contentView()->layer().borderColor = AppColor::sharedAppColor().colorWithString("#8e8e8e");
  detailLabel = std::make_shared<ui::Label>();
  detailLabel->font = ui::Font::system(15);
  // Any number of lines, wrapped at words, as nameHeight measures.
  detailLabel->numberOfLines = 0;
  detailLabel->lineBreakMode = ui::LineBreakMode::WordWrap;
  codeLabel = grayLabel();
  priceLabel = grayLabel();
  contentView()->addSubview(detailLabel);
  contentView()->addSubview(codeLabel);
  contentView()->addSubview(priceLabel);
}

double ServiceCell::nameHeight(const std::string& name) {
  // The same width as the name label's frame, so the measured height fits the label.
  const double w = ui::Screen::bounds().width() - 30;
  // Unbounded in effect: far taller than any name (the measurer counts lines in an int).
  return StringUtils::getTextSize(name, ui::Font::system(15), {w, 1e7}).height;
}

void ServiceCell::setSubViewsLayout(const std::string& name, const std::string& code,
                                    const std::string& price) {
  const double W = ui::Screen::bounds().width();
  const double h = nameHeight(name);
  detailLabel->setText(name);
  detailLabel->setFrame({15, 12, W - 30, h});
  codeLabel->setText(code);
  // Starts 11 below the name. For example, h = 18 gives y = 41, and the label ends at 55.
  codeLabel->setFrame({15, h + 23, W / 2 - 27, 14});
  priceLabel->setText(price);
  // Starts where the code label ends (15 + W/2 - 27 = W/2 - 12). For example, W = 375 gives both
  // labels a width of 160.5, and the price starts at 175.5.
  priceLabel->setFrame({W / 2 - 12, h + 23, W / 2 - 27, 14});
}

}  // namespace ql
