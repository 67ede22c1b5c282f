/*
 * Drives the letter tip over one label. show sets the letter and restarts a one-second hide timer,
 * and it grows the label only when the tip is not showing. touch is show plus a section lookup,
 * and hide shrinks the label and clears the flag.
 */
#include "contacts/IndexTip.h"

#include <algorithm>

#include "platform/ui/Animation.h"

namespace ql {

IndexTip::~IndexTip() {
  if (hideTimer_) hideTimer_->invalidate();
}

void IndexTip::show(const std::string& letter) {
  if (!label_) return;
  label_->setText(letter);
  if (hideTimer_) hideTimer_->invalidate();
  // The timer holds only a weak pointer, so a destroyed tip is never touched. The tip must be
  // owned by a shared_ptr for this pointer to be live.
  std::weak_ptr<IndexTip> weak = weak_from_this();
  hideTimer_ = platform::dispatchAfter(1.0, [weak] {
    if (auto s = weak.lock()) s->hide();
  });
  // A touch while the tip is showing changes only the letter and the timer, so the grow does not
  // restart.
  if (showing_) return;
  auto tip = label_;
  tip->setHidden(false);
  tip->setTransform(ui::AffineTransform::scale(0.01, 0.01));
  ui::Animator::shared().animate(
      0.2, 0, "TipsLabelAnimation", [tip] { tip->setTransform(ui::AffineTransform::identity()); },
      nullptr);
  showing_ = true;
}

int IndexTip::touch(const std::vector<std::string>& titles, const std::string& title, int index) {
  show(title);
  auto it = std::find(titles.begin(), titles.end(), title);
  return it == titles.end() ? index : static_cast<int>(it - titles.begin());
}

void IndexTip::hide() {
  if (!label_) return;
  auto tip = label_;
  ui::Animator::shared().animate(
      0.2, 0, "TipsLabelAnimation",
      [tip] { tip->setTransform(ui::AffineTransform::scale(0.01, 0.01)); }, nullptr);
  showing_ = false;
}

}  // namespace ql
