#pragma once
// The greeting pop-up: over a dimmed screen, a card with the sender's avatar, "来自" + name +
// "的祝福", the greeting, "您获得一次抽奖机会" and one button, "去抽奖" while the lottery chance is
// open (`hasBonus` exactly "false") or "已抽奖 查看明细", plus a close button. It only builds and
// removes its views: each button tells the owner, held weakly, which decides what happens and
// closes the pop-up with `removeBlessMask`. Main loop only.
#include <memory>
#include <optional>
#include <string>

#include "messages/boxes/BlessAlertOwner.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class BlessAlert : public ui::View {
 public:
  // Set before `initBlessMask`. `userIcon` names one of the app's pictures; it is never a path
  // or an address, and a name that is not a plain picture name shows no avatar.
  std::string userIcon;
  std::string username;
  std::string content;
  std::optional<std::string> hasBonus;

  // Puts the dimming view and the card on the key window (nothing without one).
  void initBlessMask(const std::shared_ptr<BlessAlertOwner>& owner);
  // Takes both off; the pop-up can be built again.
  void removeBlessMask();

  ui::View::Ptr root;     // the dimming view, over the whole window
  ui::View::Ptr redView;  // the card
  std::shared_ptr<ui::ImageView> avatar;
  std::shared_ptr<ui::Label> fromLabel, contentLabel, noticeLabel;
  std::shared_ptr<ui::Button> detailsButton, lotteryButton, closeButton;

  std::string className() const override { return "BlessAlert"; }

  static constexpr double kCardWidth = 242;
  static constexpr double kCardHeight = 344;
  static constexpr double kCardTop = 167;
};

}  // namespace ql
