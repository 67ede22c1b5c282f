/*
 * Lays out a ticker row: the constructor calls initCell, which places a 40-wide bold red tag at x
 * 10 and a grey title from x 50, both the row's full height.
 */
#include "portal/home/JzgzCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ql {

JzgzCell::JzgzCell(ui::CellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  initCell();
}

void JzgzCell::initCell() {
  sign = std::make_shared<ui::Label>(ui::Rect{10, 0, 40, kHeight});
  sign->font = ui::Font{12, true, "Helvetica-Bold"};
  sign->textColor = ui::Color::hex("#f74f4c");
  addSubview(sign);
  // On a 375-wide screen the title is 266 wide and ends at 316.
  title = std::make_shared<ui::Label>(ui::Rect{50, 0, ui::Screen::bounds().width() - 109, kHeight});
  title->font = ui::Font::system(12);
  title->textColor = ui::Color::hex("#5b5b5b");
  addSubview(title);
}

}  // namespace ql
