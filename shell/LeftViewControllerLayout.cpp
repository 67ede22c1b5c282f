/*
 * Builds and fills the side menu's views inside a controller's view. These are a dark scroll area
 * 85 points narrower than the screen, a round head picture with two centred labels, and one
 * 43-point LeftItemCell for each entry of the controller's menuItems. setUserInfo fills the head
 * part from a record. It relies on m_InitView having created the labels and image view it writes
 * to.
 */
#include "shell/LeftViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/Validators.h"
#include "platform/device/Device.h"
#include "shell/LeftItemCell.h"
#include "shell/LeftViewController.h"
#include "store/LoginedUser.h"

namespace ql {

double LeftViewControllerLayout::statusOffset() {
  const double v = platform::Device::current().systemVersionNumber();
  // For example, 6.1 gives 0 and 9.0 gives 20.
  return v >= 6.0 && v < 7.0 ? 0 : 20;
}

void LeftViewControllerLayout::m_InitView(const std::shared_ptr<LeftViewController>& controller) {
  // On a 320-point-wide screen W is 235.
  const double W = ui::Screen::bounds().width() - 85;
  const double H = ui::Screen::bounds().height();
  const double offset = statusOffset();
  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H});
  // The content is 50 points taller than the view, so the column can always scroll a little.
  scrollView->setContentSize({W, H + 50});
  scrollView->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#232a30"));
  controller->view()->addSubview(scrollView);

  headIcon = std::make_shared<ui::ImageView>(ui::Rect{(W - 60) / 2, offset + 13, 60, 60});
  headIcon->setCornerRadius(30);
  headIcon->setClipsToBounds(true);
  headIcon->setImageNamed(kDefaultHead);
  scrollView->addSubview(headIcon);
  auto label = [&](double top, double size) {
    auto l = std::make_shared<ui::Label>(ui::Rect{0, top, W, size});
    l->textColor = ui::Color::white();
    l->alignment = ui::TextAlignment::Center;
    l->font = ui::Font::named("Helvetica-Bold", size);
    scrollView->addSubview(l);
    return l;
  };
  nameLabel = label(offset + 88, 15);
  classLabel = label(offset + 116, 14);

  // Cleared first, so a rebuild does not keep the old cells in the list.
  items.clear();
  // With offset 20 the first item sits at 168 and the third at 168 + 2 × 43 = 254.
  double y = offset + 148;
  for (const auto& item : controller->menuItems()) {
    auto cell = std::make_shared<LeftItemCell>(ui::Rect{0, y, W, 43});
    cell->initIcon(item.icon, item.title);
    // The cell holds the controller only weakly, so a tap after the controller is gone does
    // nothing.
    std::weak_ptr<LeftViewController> weak = controller;
    auto action = item.action;
    cell->addAction(ui::ControlEvent::TouchUpInside, [weak, action](ui::Control& sender) {
      if (auto s = weak.lock()) action(*s, sender);
    });
    scrollView->addSubview(cell);
    items.push_back(cell);
    y += 43;
  }
}

void LeftViewControllerLayout::setUserInfo(const std::shared_ptr<LoginedUser>& user) {
  if (!user) return;
  nameLabel->setText(user->name.value_or(""));
  classLabel->setText("");
  // The class line stays blank when className is empty or absent.
  if (!Validators::isEmpty(user->className)) classLabel->setText(*user->className);
  if (!Validators::isEmpty(user->headIcon)) {
    // The default head is shown as the placeholder while the URL loads, and any cached image is
    // refreshed.
    headIcon->setImageURL(*user->headIcon, kDefaultHead, ui::ImageLoadOption::RefreshCached);
  } else {
    headIcon->setImageNamed(kDefaultHead);
  }
}

}  // namespace ql
