/*
 * Builds a home-grid tool tile: the factory adds a centred 40x40 icon, a hidden badge, a "new"
 * mark when asked and a centred name below. showBadge sizes the badge by its text, centres it on
 * the icon's right edge and reveals it; hideBadge resets and hides it.
 */
#include "portal/home/MessageTopCell.h"

#include "platform/ui/Color.h"

namespace ql {

std::shared_ptr<MessageTopCell> MessageTopCell::initMessageCell(ui::Rect frame,
                                                                const Module& module, bool isNew,
                                                                bool isChunjie) {
  auto cell = std::make_shared<MessageTopCell>(frame);
  cell->module = module;
  const double width = frame.width();
  // Centres the 40-wide icon: a 75-wide tile puts it at 17.5.
  const double iconX = (width - 40) / 2;

  cell->icon = std::make_shared<ui::ImageView>(ui::Rect{iconX, 8, 40, 40});
  // The spring-festival look uses the id plus "_cj" as the image name.
  cell->icon->setImageNamed(module.moduleId + (isChunjie ? "_cj" : ""));
  cell->addSubview(cell->icon);

  // The badge stays hidden until showBadge gives it a count.
  cell->badge = ui::Button::make();
  cell->badge->setHidden(true);
  cell->badge->titleLabel().font = ui::Font::system(11);
  cell->badge->setTitleColor(ui::Color::white());
  cell->badge->setBackgroundColor(ui::Color::red());
  cell->badge->setCornerRadius(7);
  cell->badge->accessibilityValue = module.moduleId;
  cell->addSubview(cell->badge);

  if (isNew) {
    // The mark overlaps the icon's top-right corner and starts 2 above the tile's top.
    cell->newMark = std::make_shared<ui::ImageView>(ui::Rect{iconX + 26, -2, 26, 26});
    cell->newMark->setImageNamed("icon_prompt_index");
    cell->addSubview(cell->newMark);
  }

  cell->nameLabel = std::make_shared<ui::Label>(ui::Rect{0, 54, width, 12});
  cell->nameLabel->setText(module.name);
  cell->nameLabel->alignment = ui::TextAlignment::Center;
  cell->nameLabel->textColor = ui::Color::hex("#a2a2a2");
  cell->nameLabel->font = ui::Font::system(12);
  cell->addSubview(cell->nameLabel);
  return cell;
}

void MessageTopCell::showBadge(const std::string& text) {
  // Counts are decimal digits: one byte per character.
  const size_t length = text.size();
  const double badgeWidth = length <= 1 ? 14 : (length == 2 ? 20 : 26);
  // Centres the badge on the icon's right edge: a 75-wide tile and "12" give width 20 and x = 17.5
  // + 40 - 10 = 47.5.
  const double x = (width() - 40) / 2 + 40 - badgeWidth / 2;
  badge->setFrame({x, 2, badgeWidth, 14});
  badge->setTitle(text);
  badge->setHidden(false);
}

void MessageTopCell::hideBadge() {
  // A hidden badge reads "0", so "one fewer" never shows it again.
  badge->setTitle("0");
  badge->setHidden(true);
}

}  // namespace ql
