/*
 * Builds every subview of the row once, at construction, at fixed frames measured from the screen
 * width read then; the screen sets their text and visibility later. The upload and cancel buttons
 * share one frame at the right edge, start hidden and overlap the add button's place. Highlighting
 * swaps the content background between a fixed gray and white.
 */
#include "web/EntryEditCell.h"

#include "foundation/AppColor.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace ql {
namespace {

// Insets of 3 on each side keep the image's edges when it is stretched to the button's 50 by 24; a
// missing image gives no background.
ui::ImagePtr capped(const char* name) {
  auto image = ui::Image::named(name);
  return image ? image->resizable({3, 3, 3, 3}) : nullptr;
}

std::shared_ptr<ui::Button> smallButton(double W, const char* title, const char* normal,
                                        const char* pressed) {
  // E.g. on a 375-wide screen the button spans x 315 to 365, 10 short of the right edge, for both
  // upload and cancel.
  auto b = ui::Button::make({W - 60, 7, 50, 24});
  b->setTitle(title, ui::ControlState::Normal);
  b->titleLabel().font = ui::Font::system(10);
  b->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
  b->setBackgroundImage(capped(normal), ui::ControlState::Normal);
  b->setBackgroundImage(capped(pressed), ui::ControlState::Highlighted);
  b->setHidden(true);
  return b;
}

}  // namespace

EntryEditCell::EntryEditCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  initCell();
}

void EntryEditCell::initCell() {
  // The width is read once here; nothing in this file re-reads it, so frames do not follow later
  // width changes.
  const double W = ui::Screen::bounds().width();
  auto& colors = AppColor::sharedAppColor();
  icon = std::make_shared<ui::ImageView>(ui::Rect{10, 5, 34, 34});
  // A radius of half the 34-point side makes the icon a circle, and clipping cuts the image to it.
  icon->setCornerRadius(17);
  icon->setClipsToBounds(true);
  title = std::make_shared<ui::Label>(ui::Rect{54, 7, 60, 30});
  title->font = ui::Font::system(15);
  title->textColor = colors.colorWithString("#000000");
  // Right-aligned, ending 30 short of the right edge, clear of the add button.
  actLabel = std::make_shared<ui::Label>(ui::Rect{W - 90, 7, 60, 30});
  actLabel->alignment = ui::TextAlignment::Right;
  actLabel->font = ui::Font::system(14);
  actLabel->textColor = colors.colorWithString("#666666");
  // Spans from x 126 to 38 short of the right edge, e.g. 126 to 337 on a 375-wide screen.
  editLabel = std::make_shared<ui::Label>(ui::Rect{126, 7, W - 164, 30});
  editLabel->font = ui::Font::system(14);
  editLabel->textColor = colors.colorWithString("#666666");
  addButton = ui::Button::make({W - 40, 7, 30, 30});
  addButton->setImageNamed("icon_hb_add", ui::ControlState::Normal);
  uploadButton = smallButton(W, "上传", "btn_yellow48_nor", "btn_yellow48_sel");
  cancelButton = smallButton(W, "取消", "btn_gray48_nor", "btn_gray48_sel");
  for (const ui::View::Ptr& v : std::initializer_list<ui::View::Ptr>{
           icon, title, actLabel, editLabel, addButton, uploadButton, cancelButton}) {
    contentView()->addSubview(v);
  }
  contentView()->setBackgroundColor(ui::Color::white());
}

void EntryEditCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // The content background follows the state: gray while highlighted, back to initCell's white
  // otherwise.
  contentView()->setBackgroundColor(
      highlighted ? AppColor::sharedAppColor().colorWithString(kHighlightColor)
                  : ui::Color::white());
}

}  // namespace ql
