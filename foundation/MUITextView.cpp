/*
 * Keeps a placeholder label behind the text view's text, visible while the text is empty.
 * initSubviews builds the label once, from setPlaceholder or from any draw; textViewChanged then
 * shows or hides it on each text-change notification from this view and on setText.
 * ResponderTextView routes its next responder to a weakly held override.
 */
#include "foundation/MUITextView.h"

#include "foundation/AppColor.h"
#include "foundation/CompatibilityUtil.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/Keyboard.h"

namespace ql {

MUITextView::MUITextView(ui::Rect frame) : ui::TextView(frame) {
  autocorrection = false;
  // Only this view's own changes matter; the token ends the observation with the view.
  observer_ = platform::NotificationCenter::defaultCenter().addObserver(
      ui::kTextViewTextDidChangeNotification, [this](const platform::Notification& n) {
        const auto* sender = std::any_cast<ui::View::Ptr>(&n.object);
        if (sender && sender->get() == this) textViewChanged();
      });
}

void MUITextView::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  // An existing label just gets the new text and a size measured in the 14-point system font.
  if (label_) {
    label_->setText(placeholder_);
    ui::Size s = StyleUtil::getTextSize(placeholder_, ui::Font::system(14));
    StyleUtil::setViewSize(label_, s.width, s.height);
  } else {
    initSubviews();
  }
}

void MUITextView::setText(const std::string& text) {
  ui::TextView::setText(text);
  // Updates the placeholder directly so it changes at once, without waiting for a draw.
  textViewChanged();
}

void MUITextView::initSubviews() {
  if (!placeholder_.empty()) {
    if (!label_) {
      label_ = std::make_shared<ui::Label>();
      label_->lineBreakMode = ui::LineBreakMode::WordWrap;
      label_->numberOfLines = 0;
      label_->setBackgroundColor(ui::Color::clear());
      label_->font = ui::Font::system(14);
      label_->textColor = AppColor::sharedAppColor().colorWithString("#cdcdcd");
      CompatibilityUtil::setTextViewPlaceholderStyle(*label_, *this);
      // Starts invisible; the final check shows it only when the text is empty.
      label_->setAlpha(0);
      label_->setTag(kPlaceholderTag);
      addSubview(label_);
    }
    label_->setText(placeholder_);
    sendSubviewToBack(label_);
  }
  if (text().empty() && !placeholder_.empty() && label_) label_->setAlpha(1);
}

void MUITextView::textViewChanged() {
  if (placeholder_.empty() || !label_) return;
  if (text().empty()) {
    label_->setHidden(false);
    label_->setAlpha(1);
  } else {
    label_->setHidden(true);
    label_->setAlpha(0);
  }
}

void MUITextView::draw(ui::DrawContext& ctx) {
  initSubviews();
  ui::TextView::draw(ctx);
}

void ResponderTextView::setOverrideNextResponder(const std::shared_ptr<ui::Responder>& responder) {
  override_ = responder;
  setNextResponderOverride(responder);
}

bool ResponderTextView::canPerformAction(const std::string& action) const {
  // While the override lives every action is refused, leaving the edit menu to responders further
  // along; once it expires the base rules apply again.
  if (!override_.expired()) return false;
  return ui::TextView::canPerformAction(action);
}

}  // namespace ql
