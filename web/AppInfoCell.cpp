#include "web/AppInfoCell.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

namespace ql {
namespace {

constexpr double kLogoSize = 60, kButtonWidth = 60, kButtonHeight = 28;

}  // namespace

AppInfoCell::AppInfoCell() : ui::TableViewCell(ui::CellStyle::Default) {
  const double width = ui::Screen::bounds().width();
  imageView = std::make_shared<ui::ImageView>(ui::Rect{10, 10, kLogoSize, kLogoSize});
  nameLabel = std::make_shared<ui::Label>(ui::Rect{80, 10, width - 160, 20});
  tyButton = ui::Button::make({width - kButtonWidth - 10, 26, kButtonWidth, kButtonHeight});
  tyButton->setTitle("体验");
  // The page pops the button's first subview, as it does on the phone.
  tyButton->addSubview(
      std::make_shared<ui::ImageView>(ui::Rect{0, 0, kButtonWidth, kButtonHeight}));
  tyButton->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control& sender) {
    auto owner = preController.lock();
    if (auto button = dynamic_cast<ui::Button*>(&sender); owner && button) {
      owner->tyBtnClick(*button);
    }
  });
  for (const ui::View::Ptr& v :
       {ui::View::Ptr(imageView), ui::View::Ptr(nameLabel), ui::View::Ptr(tyButton)}) {
    contentView()->addSubview(v);
  }
}

void AppInfoCell::initCell(const Text& name, const Text& logo, const Text& text1, const Text& text2,
                           const Text& text3, const Text& detailText, const Text& text5) {
  arguments_ = Arguments{name, logo, text1, text2, text3, detailText, text5};
  nameLabel->setText(name.value_or(""));
  if (logo && !logo->empty()) imageView->setImageNamed(*logo);
}

std::shared_ptr<AppInfoCell> AppInfoCell::holding(const ui::View& view) {
  for (auto v = view.superview(); v; v = v->superview()) {
    if (auto cell = std::dynamic_pointer_cast<AppInfoCell>(v)) return cell;
  }
  return nullptr;
}

}  // namespace ql
