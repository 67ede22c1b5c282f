/*
 * Builds a composer form row's optional controls and keeps its text area's grey placeholder in
 * step with the text. initTavuMsgCell must run once, after the cell is owned by a shared_ptr,
 * because it takes shared_from_this to make the row the delegate of its inputs. Edits then pass
 * through textViewShouldChange, textViewDidChange and the editing begin and end callbacks. They
 * share the placeholder view: it is blanked when editing starts, hidden once text exists, and
 * restored through showPlaceholder when the text empties.
 */
#include "messages/compose/TavuMsgCell.h"

#include "foundation/ButtonStyleUtil.h"
#include "foundation/Utf16.h"
#include "platform/ui/Image.h"

namespace ql {
namespace {

// The platform's light grey.
ui::Color lightGray() { return ui::Color::rgba(2.0 / 3, 2.0 / 3, 2.0 / 3); }

// The field and both text views use this, so all three get a 15-point font, a Done return key and
// no autocapitalization or autocorrection.
void plainKeyboard(ui::TextTraits& t) {
  t.font = ui::Font::system(15);
  t.returnKeyType = ui::ReturnKeyType::Done;
  t.keyboardType = ui::KeyboardType::Default;
  t.autocapitalization = false;
  t.autocorrection = false;
}

}  // namespace

TavuMsgCell::TavuMsgCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {}

void TavuMsgCell::initTavuMsgCell(bool hasTextField, bool hasSwitchBtn, bool hasTextView,
                                  bool hasButton, const std::string& buttonImg) {
  // The width is read once at build time, so the switch and button sit 65 and 30 points from the
  // right edge; on a 375-wide screen the switch starts at x 310.
  const double W = ui::Screen::bounds().width();
  // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already holds the cell.
  auto self = std::static_pointer_cast<TavuMsgCell>(shared_from_this());
  if (hasTextField) {
    textField = std::make_shared<ui::TextField>(ui::Rect{85, 0, 200, 44});
    plainKeyboard(*textField);
    textField->clearButtonMode = ui::ViewMode::WhileEditing;
    textField->setDelegate(self);
    contentView()->addSubview(textField);
  }
  if (hasSwitchBtn) {
    switchBtn = std::make_shared<ui::Switch>(ui::Rect{W - 65, 5, 0, 0});
    switchBtn->setOn(true);
    contentView()->addSubview(switchBtn);
  }
  if (hasButton) {
    button = std::make_shared<ui::Button>(ui::Rect{W - 30, 10, 20, 20});
    auto image = ui::Image::named(buttonImg);
    button->setImage(image);
    button->setImage(ButtonStyleUtil::transparentImage(image, 0.2), ui::ControlState::Highlighted);
    contentView()->addSubview(button);
  }
  if (hasTextView) {
    // The placeholder is a second, non-interactive text view with the same frame, added before the
    // real one so it lies underneath and taps reach the editable view.
    textViewPlaceHolder = std::make_shared<ui::TextView>(ui::Rect{75, 5, 230, 0});
    plainKeyboard(*textViewPlaceHolder);
    textViewPlaceHolder->setBackgroundColor(ui::Color::clear());
    textViewPlaceHolder->textColor = lightGray();
    textViewPlaceHolder->editable = false;
    textViewPlaceHolder->selectable = false;
    textViewPlaceHolder->setUserInteractionEnabled(false);
    textViewPlaceHolder->setText(kPlaceholder);
    contentView()->addSubview(textViewPlaceHolder);

    textView = std::make_shared<ui::TextView>(ui::Rect{75, 5, 230, 0});
    plainKeyboard(*textView);
    textView->setBackgroundColor(ui::Color::clear());
    textView->setTextDelegate(self);
    contentView()->addSubview(textView);
  }
  label = std::make_shared<ui::Label>(ui::Rect{15, 0, 270, 0});
  label->setHidden(true);
  contentView()->addSubview(label);
}

bool TavuMsgCell::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  // Returning false keeps the return key from inserting anything; resigning first responder closes
  // the keyboard.
  return false;
}

void TavuMsgCell::textViewDidBeginEditing(ui::TextView&) {
  if (textViewPlaceHolder) textViewPlaceHolder->setText("");
}

bool TavuMsgCell::textViewShouldChange(ui::TextView& view, ui::TextRange range,
                                       const std::string& text) {
  // The keyboard's return key closes it; the text never holds a typed line break.
  if (text == "\n") {
    view.resignFirstResponder();
    return false;
  }
  // The text is built as it will be after the edit, so the placeholder is settled before the
  // change lands. If a deletion of exactly the range {0, 1} empties the text, the placeholder
  // shows again.
  const std::string result = ui::replaceUtf16(view.text(), range, text);
  if (!result.empty()) {
    if (textViewPlaceHolder) textViewPlaceHolder->setHidden(true);
  } else if (range == ui::TextRange{0, 1}) {
    showPlaceholder();
  }
  return true;
}

void TavuMsgCell::textViewDidChange(ui::TextView& view) {
  // An empty text returns here, so the cut below only runs on non-empty text; for example, 600
  // pasted units are cut back to 500.
  if (view.text().empty()) {
    showPlaceholder();
    return;
  }
  if (textViewPlaceHolder) {
    textViewPlaceHolder->setText("");
    textViewPlaceHolder->setHidden(true);
  }
  // Cut at a whole character, so no lone surrogate is ever sent.
  if (Utf16::length(view.text()) > kMaxUnits) view.setText(Utf16::prefix(view.text(), kMaxUnits));
}

void TavuMsgCell::textViewDidEndEditing(ui::TextView& view) {
  if (view.text().empty()) showPlaceholder();
}

void TavuMsgCell::showPlaceholder() {
  // Rows built without a text area have no placeholder, so this does nothing for them.
  if (!textViewPlaceHolder) return;
  textViewPlaceHolder->setText(kPlaceholder);
  textViewPlaceHolder->setHidden(false);
}

}  // namespace ql
