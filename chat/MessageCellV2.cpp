/*
 * Builds the conversation row's views once, in the constructor, at fixed positions derived from
 * the screen width, and adds them all to the content view. Pressing and releasing animate the
 * content view's scale.
 */
#include "chat/MessageCellV2.h"

#include "foundation/AppColor.h"
#include "platform/device/Device.h"
#include "platform/ui/Animation.h"

namespace ql {

namespace {

std::shared_ptr<ui::Label> label(ui::Rect frame, double size, std::string_view color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->font = ui::Font::system(size);
  l->textColor = UIColorRGB::colorWithString(color);
  return l;
}

}  // namespace

MessageCellV2::MessageCellV2() : ui::TableViewCell(ui::CellStyle::Default, "") {
  // On a 375-point screen both titles are 229 wide and the time label starts at 293.
  const double W = platform::Device::current().screenWidth;
  icon = std::make_shared<ui::ImageView>(ui::Rect(12, 4, 40, 40));
  icon->setCornerRadius(20);
  hot = std::make_shared<ui::ImageView>(ui::Rect(42, 2, 20, 20));
  hot->setCornerRadius(10);
  unreadPoint = label(ui::Rect(34, 4, 18, 18), 10, "#ffffff");
  unreadPoint->alignment = ui::TextAlignment::Center;
  unreadPoint->setBackgroundColor(ui::Color::pattern("icon_xiaoxi_redpoint"));
  title1 = label(ui::Rect(64, 7, W - 146, 15), 15, "#000000");
  title2 = label(ui::Rect(64, 28, W - 146, 16), 14, "#8e8e8e");
  time = label(ui::Rect(W - 82, 10, 70, 11), 11, "#8e8e8e");
  time->alignment = ui::TextAlignment::Right;
  tipPoint = std::make_shared<ui::View>(ui::Rect(46, 4, 6, 6));
  // tipPoint starts hidden; nothing here shows it again.
  tipPoint->setHidden(true);
  for (const ui::View::Ptr& v : std::initializer_list<ui::View::Ptr>{icon, hot, unreadPoint, title1,
                                                                     title2, time, tipPoint}) {
    contentView()->addSubview(v);
  }
}

void MessageCellV2::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // Each animation starts from the opposite end: pressing scales from 1.0 to 0.95 and releasing
  // from 0.95 back to 1.0, both under the same key.
  ui::BasicAnimation shrink;
  shrink.keyPath = "transform.scale";
  shrink.from = {highlighted ? 1.0 : 0.95};
  shrink.to = {highlighted ? 0.95 : 1.0};
  shrink.duration = 0.1;
  ui::Animator::shared().addBasic(*contentView(), shrink, kAnimationKey);
}

}  // namespace ql
