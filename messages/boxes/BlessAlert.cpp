/*
 * Builds the greeting pop-up's views on the key window and tears them down. The dimming view and
 * the card are added as separate window subviews, the card second so it sits above the dimming.
 * Each button is wired through tell to one action of the owner. The sender line is coloured by
 * spans counted in UTF-16 units.
 */
#include "messages/boxes/BlessAlert.h"

#include "foundation/AppColor.h"
#include "foundation/FileUtil.h"
#include "foundation/Utf16.h"
#include "platform/ui/Window.h"

namespace ql {
namespace {

// Turns a "#rrggbb" string into a colour through the app's shared colour table.
ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text, double size) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->font = ui::Font::system(size);
  l->alignment = ui::TextAlignment::Center;
  return l;
}

// A button of the card that tells the owner, if it is still there.
template <void (BlessAlertOwner::*Action)()>
void tell(ui::Button& button, const std::shared_ptr<BlessAlertOwner>& owner) {
  // The lambda captures nothing: the member to call is the template argument, and the owner
  // arrives as the first parameter.
  button.addTarget<BlessAlertOwner>(owner, ui::ControlEvent::TouchUpInside,
                                    [](BlessAlertOwner& o, ui::Control&) { (o.*Action)(); });
}

}  // namespace

void BlessAlert::initBlessMask(const std::shared_ptr<BlessAlertOwner>& owner) {
  auto window = ui::Window::keyWindow();
  // Without a key window nothing is built and the owner is never wired.
  if (!window) return;
  // Removes a pop-up already built, so a second call does not stack a second card.
  removeBlessMask();
  const auto bounds = ui::Screen::bounds();
  const double W = bounds.width(), H = bounds.height();
  root = ui::View::make(ui::Rect{0, 0, W, H});
  // The dimming view is added first so the card added next lies above it.
  window->addSubview(root);
  redView = ui::View::make(ui::Rect{(W - kCardWidth) / 2, kCardTop, kCardWidth, kCardHeight});
  window->addSubview(redView);

  auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kCardWidth, kCardHeight});
  picture->setImageNamed("bg_jsj_choujiang");
  redView->addSubview(picture);

  avatar = std::make_shared<ui::ImageView>(ui::Rect{102, 10.5, 37, 37});
  // Only a plain name among the app's pictures: never a path or an address.
  if (FileUtil::isPlainName(userIcon)) avatar->setImageNamed(userIcon);
  redView->addSubview(avatar);

  const std::string from = "来自" + username + "的祝福";
  fromLabel = label({49, 56.5, 144, 13}, from, 13);
  // Spans count UTF-16 units, not bytes. "来自" takes units 0 to 2 and "的祝福" the last 3; the name
  // fills the rest. For "张伟" there are 7 units: {0,2}, {2,2}, {4,3}. An empty name gives 5 units
  // and no name span; "A😀" gives 8 units and a name span of 3.
  const size_t units = Utf16::length(from);
  fromLabel->spans = {{0, 2, color("#fffacb"), std::nullopt}};
  if (units > 5) fromLabel->spans.push_back({2, units - 5, color("#ffe54b"), std::nullopt});
  fromLabel->spans.push_back({units - 3, 3, color("#fffacb"), std::nullopt});
  redView->addSubview(fromLabel);

  contentLabel = label({25, 101.5, 192, 103}, content, 15);
  contentLabel->textColor = color("#e03e28");
  contentLabel->setBackgroundColor(ui::Color::clear());
  contentLabel->numberOfLines = 0;
  redView->addSubview(contentLabel);

  noticeLabel = label({49, 247, 144, 12}, "您获得一次抽奖机会", 12);
  noticeLabel->textColor = color("#fd9a90");
  redView->addSubview(noticeLabel);

  detailsButton = ui::Button::make({37, 268, 168, 44});
  detailsButton->setTitle("已抽奖 查看明细");
  detailsButton->setTitleColor(color("#fffacb"));
  detailsButton->setBackgroundColor(ui::Color::clear());
  tell<&BlessAlertOwner::chankan>(*detailsButton, owner);
  redView->addSubview(detailsButton);

  // Same frame as the details button; only one of the two is visible.
  lotteryButton = ui::Button::make({37, 268, 168, 44});
  lotteryButton->setTitle("去抽奖");
  lotteryButton->setTitleColor(color("#b62525"));
  if (auto normal = ui::Image::named("btn_jsj_cj_normal"))
    lotteryButton->setBackgroundImage(normal->resizable({10, 10, 10, 50}));
  if (auto pressed = ui::Image::named("btn_jsj_cj_sel"))
    lotteryButton->setBackgroundImage(pressed->resizable({10, 10, 10, 10}),
                                      ui::ControlState::Highlighted);
  tell<&BlessAlertOwner::choujiang>(*lotteryButton, owner);
  redView->addSubview(lotteryButton);

  // Only the exact string "false" opens the lottery; an unset value, "", "true" or "False" shows
  // the details button.
  const bool open = hasBonus == std::optional<std::string>("false");
  lotteryButton->setHidden(!open);
  detailsButton->setHidden(open);

  closeButton = ui::Button::make({kCardWidth - 26, 4, 22, 22});
  closeButton->setImage(ui::Image::named("icon_jsj_close_normal"));
  closeButton->setImage(ui::Image::named("icon_jsj_close_sel"), ui::ControlState::Highlighted);
  tell<&BlessAlertOwner::removeMask>(*closeButton, owner);
  redView->addSubview(closeButton);

  // The dimming is a 70%-opaque black layer covering the whole screen on the root view.
  ui::Sublayer dim;
  dim.name = "dimming";
  dim.frame = {0, 0, W, H};
  dim.color = color("#000000");
  dim.opacity = 0.7;
  root->layer().sublayers.push_back(dim);
}

// Either pointer may be empty, because nothing was built or it was already removed. Both are reset
// so initBlessMask can build again.
void BlessAlert::removeBlessMask() {
  if (root) root->removeFromSuperview();
  if (redView) redView->removeFromSuperview();
  root.reset();
  redView.reset();
}

}  // namespace ql
