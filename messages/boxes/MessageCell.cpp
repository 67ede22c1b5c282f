/*
 * Builds the message list row: a round icon with a red unread badge over its corner, two title
 * lines, a time label, three hidden tag buttons and two homework icons. Each is placed from the
 * screen width at construction. Colours come from hex strings through AppColor. setHighlighted
 * scales the content view through one animation key, so each press or release replaces the one
 * before it.
 */
#include "messages/boxes/MessageCell.h"

#include "foundation/AppColor.h"
#include "platform/ui/Animation.h"

namespace ql {
namespace {

ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

std::shared_ptr<ui::Label> label(ui::Rect frame, double size, const char* hex) {
  auto l = std::make_shared<ui::Label>(frame);
  l->font = ui::Font::system(size);
  l->textColor = color(hex);
  return l;
}

// A small tag button: a 10-point title on a background stretched with 3-point caps.
void styleTag(ui::Button& b, const std::string& title, const char* hex, const char* background) {
  // An empty title leaves the title unset, as for readReportBtn, whose text the list fills in.
  if (!title.empty()) b.setTitle(title);
  b.titleLabel().font = ui::Font::system(10);
  b.setTitleColor(color(hex));
  // The background is set only when the named image exists.
  if (auto image = ui::Image::named(background))
    b.setBackgroundImage(image->resizable({3, 3, 3, 3}, ui::ResizingMode::Stretch));
  // Every tag starts hidden; each list shows the one it needs.
  b.setHidden(true);
}

std::shared_ptr<ui::ImageView> homeworkIcon(ui::Rect frame, const char* image) {
  auto v = std::make_shared<ui::ImageView>(frame);
  v->setImageNamed(image);
  v->setCornerRadius(12);
  return v;
}

}  // namespace

MessageCell::MessageCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  initCell();
}

void MessageCell::initCell() {
  const double W = ui::Screen::bounds().width();
  selectionStyle = ui::SelectionStyle::None;
  auto content = contentView();

  icon = std::make_shared<ui::ImageView>(ui::Rect{12, 6, 50, 50});
  // A corner radius of half the 50-point side, with clipping, makes the icon a circle.
  icon->setCornerRadius(25);
  icon->setClipsToBounds(true);
  content->addSubview(icon);

  // At x 44 and 18 wide, the badge covers the icon's top-right corner (the icon spans 12 to 62).
  unreadPoint = label({44, 6, 18, 18}, 10, "#ffffff");
  unreadPoint->alignment = ui::TextAlignment::Center;
  unreadPoint->setBackgroundColor(ui::Color::pattern("icon_xiaoxi_redpoint"));
  content->addSubview(unreadPoint);

  // The title widths follow the screen: at width 320, title1 is 164 wide and title2 (W − 216) is
  // 104.
  title1 = label({74, 12, W - 156, 15}, 15, "#000000");
  content->addSubview(title1);

  signBtn = std::make_shared<ui::ParticleButton>(ui::Rect{0, 12, 38, 16});
  styleTag(*signBtn, "待签收", "#fc2525", "bg_lss_sign_no");
  // Touches are enabled so the sign tag can be tapped.
  signBtn->setUserInteractionEnabled(true);
  content->addSubview(signBtn);

  signedBtn = ui::Button::make({0, 12, 38, 16});
  styleTag(*signedBtn, "已签收", "#0ec995", "bg_lss_sign_ok");
  content->addSubview(signedBtn);

  title2 = label({74, 39, W - 216, 14}, 14, "#8e8e8e");
  content->addSubview(title2);

  // Zero width until the list sizes it to its text.
  readReportBtn = ui::Button::make({0, 39, 0, 14});
  styleTag(*readReportBtn, "", "#8e8e8e", "bg_xx_yellow");
  content->addSubview(readReportBtn);

  // Right-aligned and ending 12 points from the right edge (W − 82 + 70).
  time = label({W - 82, 12, 70, 11}, 11, "#8e8e8e");
  time->alignment = ui::TextAlignment::Right;
  content->addSubview(time);

  // The two homework icons sit at W − 58 and W − 30, 25 wide each with 3 points between them.
  voiceWorkIcon = homeworkIcon({W - 58, 30, 25, 25}, "icon_lss_voicework");
  content->addSubview(voiceWorkIcon);
  imgWorkIcon = homeworkIcon({W - 30, 30, 25, 25}, "icon_lss_imgwork");
  content->addSubview(imgWorkIcon);
}

void MessageCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // A release replaces a running press under the same key, so it always ends at full size.
  auto content = contentView();
  const double target = highlighted ? kPressedScale : 1.0;
  const auto now = content->transform();
  ui::BasicAnimation scale;
  scale.keyPath = "scaleXY";
  // Starts from the current scale, the transform's a and d, so a release during a press continues
  // from where the press reached instead of jumping.
  scale.from = {now.a, now.d};
  scale.to = {target, target};
  scale.duration = kPressSeconds;
  // The completion holds only a weak pointer to the view. It sets the end transform only when the
  // animation finished, so a press replaced by a release does not leave the content at 0.95.
  scale.completion = [weak = std::weak_ptr<ui::View>(content), target](bool finished) {
    auto v = weak.lock();
    if (v && finished) v->setTransform(ui::AffineTransform::scale(target, target));
  };
  // The shared key makes each new animation replace the one running on the content view.
  ui::Animator::shared().addBasic(*content, scale, kAnimationKey);
}

}  // namespace ql
