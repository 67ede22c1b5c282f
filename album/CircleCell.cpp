/*
 * Builds the circle row's view tree once, at construction: a white card inset from the grey
 * content view holds the picture, two labels, five round avatar slots, the count icons and labels,
 * and the arrow. Avatars and count views start at top 0 and title2 at height 0;
 * CircleController::setViewFrame gives them their real tops and heights for each row. Pressing the
 * cell scales the content view through StyleUtil::pressRow.
 */
#include "album/CircleCell.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/Animation.h"

namespace ql {
namespace {

// Looks up a hex colour string in the shared AppColor and returns a reference to its colour.
const ui::Color& color(const char* text) {
  return AppColor::sharedAppColor().colorWithString(text);
}

std::shared_ptr<ui::Label> label(ui::Rect frame, double size, const char* textColor) {
  auto l = std::make_shared<ui::Label>(frame);
  l->font = ui::Font::system(size);
  l->textColor = color(textColor);
  return l;
}

// With no name the view starts empty; the icon and avatars get their pictures later from
// CircleController::loadImage.
std::shared_ptr<ui::ImageView> picture(ui::Rect frame, const std::string& name = {}) {
  auto v = std::make_shared<ui::ImageView>(frame);
  if (!name.empty()) v->setImageNamed(name);
  return v;
}

}  // namespace

CircleCell::CircleCell() : ui::TableViewCell(ui::CellStyle::Default) { initCell(); }

void CircleCell::initCell() {
  // The width is read once, when the cell is built; with a 320-wide screen the card is 296 wide
  // and each title 180.
  const double width = ui::Screen::bounds().width();
  selectionStyle = ui::SelectionStyle::None;
  contentView()->setBackgroundColor(color("#ededf3"));
  rootView = std::make_shared<ui::View>(ui::Rect{12, 6, width - 24, 102});
  rootView->setBackgroundColor(ui::Color::white());
  icon = picture({6, 6, 80, 90});
  title1 = label({96, 12, width - 140, 15}, 15, "#000000");
  // Zero lines and zero height here; cellForRow sets 1 or 2 lines and setViewFrame sets 14 or 34.
  title2 = label({96, 33, width - 140, 0}, 14, "#8e8e8e");
  title2->numberOfLines = 0;
  rootView->addSubview(icon);
  rootView->addSubview(title1);
  rootView->addSubview(title2);
  for (size_t i = 0; i < avatars.size(); ++i) {
    // Slots sit at x 96, 122, 148, 174 and 200; the 9 radius on an 18 square with clipping makes
    // them round.
    avatars[i] = picture({96 + 26.0 * static_cast<double>(i), 0, 18, 18});
    avatars[i]->layer().cornerRadius = 9;
    avatars[i]->setClipsToBounds(true);
    rootView->addSubview(avatars[i]);
  }
  postCountIcon = picture({96, 0, 18, 14}, "icon_quanzi_huifu");
  postCount = label({120, 0, 45, 14}, 11, "#aaaaaa");
  userCountIcon = picture({177, 0, 18, 14}, "icon_quanzi_renshu");
  userCount = label({201, 0, 66, 14}, 11, "#aaaaaa");
  for (const ui::View::Ptr& v :
       std::initializer_list<ui::View::Ptr>{postCountIcon, postCount, userCountIcon, userCount}) {
    rootView->addSubview(v);
  }
  // The arrow's x is W − 45, so 275 on a 320-wide screen.
  pointBtn = std::make_shared<ui::Button>(ui::Rect{width - 45, 0, 16, 26});
  const std::string arrow = "icon_jyzx_youjiantou@2x";
  pointBtn->setImageNamed(arrow);
  // The pressed state shows the same arrow image made transparent by 0.2.
  pointBtn->setImage(ButtonStyleUtil::transparentImage(ui::Image::named(arrow), 0.2),
                     ui::ControlState::Highlighted);
  rootView->addSubview(pointBtn);
  contentView()->addSubview(rootView);
}

void CircleCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // Per the tests, this scales to 0.95 while pressed and back to 1 when released, over 0.1 s.
  StyleUtil::pressRow(*contentView(), highlighted, kPressKey);
}

}  // namespace ql
