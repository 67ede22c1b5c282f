/*
 * Builds a custom title view for a navigation item and returns its parts so callers can set the
 * title and wire the buttons; the item's own title is cleared so only the custom view shows.
 * pushViewController sets the back button text before pushing.
 */
#include "foundation/NavigationStyleUtil.h"

#include "foundation/AppColor.h"
#include "platform/ui/NavigationController.h"

namespace ql {

std::shared_ptr<NavigationItemWraper> NavigationStyleUtil::m_InitNavigationItem(
    ui::NavigationItem& item, int32_t type) {
  auto wraper = std::make_shared<NavigationItemWraper>();
  double w = ui::Screen::bounds().width();
  wraper->navigationItemView = ui::View::make(ui::Rect{0, 0, w, 64});
  wraper->navigationItemView->setBackgroundColor(ui::Color::clear());
  // 200 points wide, centred on the screen then moved 8 points left; on a 375-point screen x =
  // 87.5 - 8 = 79.5.
  auto title = std::make_shared<ui::Label>(ui::Rect{(w - 200) / 2 - 8, 17, 200, 30});
  title->textColor = UIColorRGB::colorWithString("#ffffff");
  title->font = ui::Font::boldSystem(19);
  title->alignment = ui::TextAlignment::Center;
  wraper->navigationItemView->addSubview(title);
  wraper->titleLabel = title;
  if (type == NavigationItemTypePlain) {
    item.hidesBackButton = true;
  } else if (type == NavigationItemTypeBack) {
    ui::Rect f = title->frame();
    // Beside the back button the title moves 8 more points left, to 71.5 on that screen.
    title->setFrame(f.offset(-8, 0));
    auto back = ui::Button::make({6, 17, 36, 30});
    back->setTitle("返回", ui::ControlState::Normal);
    back->setTitle("返回", ui::ControlState::Highlighted);
    back->titleLabel().font = ui::Font::system(16);
    wraper->navigationItemView->addSubview(back);
    wraper->leftBtn = back;
    item.hidesBackButton = true;
  } else {
    item.hidesBackButton = false;
  }
  item.title.clear();
  item.titleView = wraper->navigationItemView;
  return wraper;
}

void NavigationStyleUtil::pushViewController(
    const std::shared_ptr<ui::NavigationController>& nav, ui::NavigationItem& navigationItem,
    const std::shared_ptr<ui::ViewController>& viewController, bool animated) {
  // Set even when nav or viewController is null and nothing is pushed.
  navigationItem.backBarButtonItem = ui::BarButtonItem::withTitle("返回");
  if (nav && viewController) nav->push(viewController, animated);
}

}  // namespace ql
