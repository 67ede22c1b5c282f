/*
 * Text editing for single-line fields and multi-line text views over UTF-8 strings, with ranges
 * and carets measured in UTF-16 units. Each range is widened so it never splits a surrogate pair.
 * Backspace removes a whole grapheme cluster. Both input types edit only while first responder. A
 * delegate, held weakly, may veto beginning, ending, each change, return and clear. After a
 * change, the caret moves past the inserted text and a change notification is posted. Text fields
 * also send control events.
 */
#include "platform/ui/TextInput.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Keyboard.h"

namespace ql::ui {

// ---- UTF-16 helpers

size_t utf16Length(const std::string& s) {
  // Length is in UTF-16 code units, so "😀" counts as 2 and "安" as 1.
  return static_cast<size_t>(icu::UnicodeString::fromUTF8(s).length());
}

// Clamps the range to the text and widens either end that would split a surrogate pair. For
// example, in "a😀" (length 3), {2,1} becomes {1,2}, and so does {1,1}.
TextRange wholeCharacters(const std::string& s, TextRange r) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  auto len = static_cast<size_t>(u.length());
  size_t from = std::min(r.location, len);
  size_t to = std::min(r.location + std::min(r.length, len), len);
  if (from > 0 && from < len && U16_IS_TRAIL(u.charAt(static_cast<int32_t>(from))) &&
      U16_IS_LEAD(u.charAt(static_cast<int32_t>(from - 1))))
    --from;
  if (to > 0 && to < len && U16_IS_LEAD(u.charAt(static_cast<int32_t>(to - 1))) &&
      U16_IS_TRAIL(u.charAt(static_cast<int32_t>(to))))
    ++to;
  // The clamped end can never fall before the start, so the length is never negative.
  return {from, std::max(to, from) - from};
}

std::string replaceUtf16(const std::string& s, TextRange r, const std::string& replacement) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  r = wholeCharacters(s, r);
  u.replace(static_cast<int32_t>(r.location), static_cast<int32_t>(r.length),
            icu::UnicodeString::fromUTF8(replacement));
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string substringUtf16(const std::string& s, TextRange r) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  r = wholeCharacters(s, r);
  std::string out;
  u.tempSubString(static_cast<int32_t>(r.location), static_cast<int32_t>(r.length))
      .toUTF8String(out);
  return out;
}

// Finds the start of the grapheme cluster that ends at the caret. For example, "e" plus a
// combining acute with the caret at 2 gives {0,2}, so one backspace removes both.
TextRange characterBefore(const std::string& s, size_t position) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  auto pos = static_cast<int32_t>(std::min<size_t>(position, static_cast<size_t>(u.length())));
  // At the start of the text there is nothing before the caret, so an empty range is returned.
  if (pos == 0) return {0, 0};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  int32_t start = pos - 1;
  if (U_SUCCESS(status) && it) {
    it->setText(u);
    start = it->preceding(pos);
    if (start == icu::BreakIterator::DONE) start = 0;
  } else if (pos >= 2 && U16_IS_TRAIL(u.charAt(pos - 1)) && U16_IS_LEAD(u.charAt(pos - 2))) {
    start = pos - 2;
  }
  return {static_cast<size_t>(start), static_cast<size_t>(pos - start)};
}

namespace {
std::string masked(const std::string& s) {
  std::string out;
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  // Writes one bullet per code point, so the masked length does not reveal the UTF-8 byte count.
  for (int32_t i = 0; i < u.countChar32(); ++i) out += "•";
  return out;
}

bool menuAction(const std::string& action, const std::string& text, TextRange sel, bool secure) {
  if (action == "paste:") return Pasteboard::general().string().has_value();
  // Copy and cut need a selection, and are never offered for secure text.
  if (action == "copy:" || action == "cut:") return !secure && sel.length > 0;
  if (action == "select:" || action == "selectAll:") return !text.empty();
  return false;
}
}  // namespace

// ---- TextField

TextField::TextField(Rect frame) : Control(frame) {}

// Moves the caret to the end and redraws, but sends no change events or notification.
void TextField::setText(const std::string& t) {
  text_ = t;
  selection_ = {utf16Length(text_), 0};
  setNeedsDisplay();
}

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  // Focus also needs a window; the delegate is asked only after these checks pass.
  if (!canBecomeFirstResponder() || !window()) return false;
  auto self = std::static_pointer_cast<TextField>(shared_from_this());
  if (auto d = delegate_.lock())
    if (!d->textFieldShouldBeginEditing(*self)) return false;
  return Responder::becomeFirstResponder();
}

bool TextField::canResignFirstResponder() const {
  auto d = delegate_.lock();
  return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didBecomeFirstResponder() {
  // The caret is moved to the end before the delegate and the EditingDidBegin actions run, so they
  // already see it there.
  selection_ = {utf16Length(text_), 0};
  if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
  sendActions(ControlEvent::EditingDidBegin);
}

void TextField::didResignFirstResponder() {
  if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
  sendActions(ControlEvent::EditingDidEnd);
}

void TextField::changed() {
  setNeedsDisplay();
  sendActions(ControlEvent::EditingChanged);
  platform::postNotification(kTextFieldTextDidChangeNotification,
                             std::static_pointer_cast<View>(shared_from_this()));
}

// Edits only while first responder. The delegate sees the range after widening. `keep` holds the
// field alive while the delegate and actions run. For example, in "ab", replacing {1,1} with "xy"
// gives "axy" with the caret at 3.
bool TextField::replace(TextRange r, const std::string& s) {
  if (!isFirstResponder()) return false;
  r = wholeCharacters(text_, r);
  auto keep = shared_from_this();
  if (auto d = delegate_.lock())
    if (!d->textFieldShouldChange(*this, r, s)) return false;
  text_ = replaceUtf16(text_, r, s);
  selection_ = {r.location + utf16Length(s), 0};
  changed();
  return true;
}

bool TextField::deleteBackward() {
  // Deletes the selection if there is one, otherwise the cluster before the caret. At the start
  // with no selection it returns false.
  TextRange r = selection_.length ? selection_ : characterBefore(text_, selection_.location);
  if (r.length == 0) return false;
  return replace(r, "");
}

bool TextField::pressReturn() {
  if (!isFirstResponder()) return false;
  auto keep = shared_from_this();
  if (auto d = delegate_.lock())
    if (!d->textFieldShouldReturn(*this)) return false;
  // The field resigns only when EditingDidEndOnExit actions exist; without them, return still
  // succeeds and editing continues.
  if (actionCount(ControlEvent::EditingDidEndOnExit)) {
    sendActions(ControlEvent::EditingDidEndOnExit);
    resignFirstResponder();
  }
  return true;
}

bool TextField::pressClear() {
  auto keep = shared_from_this();
  if (auto d = delegate_.lock())
    if (!d->textFieldShouldClear(*this)) return false;
  // Clearing an empty field succeeds without sending change events.
  if (text_.empty()) return true;
  text_.clear();
  selection_ = {0, 0};
  changed();
  return true;
}

bool TextField::canPerformAction(const std::string& action) const {
  return menuAction(action, text_, selection_, secureTextEntry);
}

void TextField::describeProperties(std::vector<std::string>& out) const {
  // Secure text is shown masked; the placeholder appears only when the text is empty.
  if (!text_.empty())
    out.push_back("text=\"" + (secureTextEntry ? masked(text_) : text_) + "\"");
  else if (!placeholder.empty())
    out.push_back("placeholder=\"" + placeholder + "\"");
  out.push_back("font=" + font.toString());
  if (secureTextEntry) out.push_back("secure");
  if (!background.empty()) out.push_back("background=" + background);
  if (contentVerticallyCentered) out.push_back("centred vertically");
  if (isFirstResponder()) out.push_back("editing");
  Control::describeProperties(out);
}

// ---- TextView

TextView::TextView(Rect frame) : ScrollView(frame) {}

void TextView::setText(const std::string& t) {
  text_ = t;
  selection_ = {utf16Length(text_), 0};
  setNeedsDisplay();
}

// The range is widened to whole characters before the delegate hears of the change.
void TextView::setSelectedRange(TextRange r) {
  selection_ = wholeCharacters(text_, r);
  if (auto d = delegate_.lock()) d->textViewDidChangeSelection(*this);
}

double TextView::contentHeightForText() const {
  // The measuring width leaves 10 points beyond the insets and never falls below 1. Empty text is
  // measured as a space, so an empty view still gets one line's height.
  double w = width() - textContainerInset.left - textContainerInset.right - 10;
  Size s = TextMeasurer::measure(text_.empty() ? " " : text_, font, {std::max(1.0, w), 0});
  return s.height + textContainerInset.top + textContainerInset.bottom;
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder() || !window()) return false;
  auto self = std::static_pointer_cast<TextView>(shared_from_this());
  if (auto d = delegate_.lock())
    if (!d->textViewShouldBeginEditing(*self)) return false;
  return Responder::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() const {
  auto d = delegate_.lock();
  return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

// Unlike a text field, the caret is not moved when editing begins.
void TextView::didBecomeFirstResponder() {
  if (auto d = delegate_.lock()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
  if (auto d = delegate_.lock()) d->textViewDidEndEditing(*this);
}

bool TextView::replace(TextRange r, const std::string& s) {
  // Read-only views refuse every edit even while focused.
  if (!isFirstResponder() || !editable) return false;
  r = wholeCharacters(text_, r);
  auto keep = shared_from_this();
  if (auto d = delegate_.lock())
    if (!d->textViewShouldChange(*this, r, s)) return false;
  text_ = replaceUtf16(text_, r, s);
  selection_ = {r.location + utf16Length(s), 0};
  setNeedsDisplay();
  // Text views report changes through the delegate and the notification only, with no control
  // events.
  if (auto d = delegate_.lock()) d->textViewDidChange(*this);
  platform::postNotification(kTextViewTextDidChangeNotification,
                             std::static_pointer_cast<View>(shared_from_this()));
  return true;
}

bool TextView::deleteBackward() {
  TextRange r = selection_.length ? selection_ : characterBefore(text_, selection_.location);
  if (r.length == 0) return false;
  return replace(r, "");
}

bool TextView::canPerformAction(const std::string& action) const {
  return menuAction(action, text_, selection_, secureTextEntry);
}

void TextView::describeProperties(std::vector<std::string>& out) const {
  if (!text_.empty())
    out.push_back("text=\"" + (secureTextEntry ? masked(text_) : text_) + "\"");
  else if (!placeholder.empty())
    out.push_back("placeholder=\"" + placeholder + "\"");
  out.push_back("font=" + font.toString());
  // Read-only views are marked in the description so tests can tell them from editable ones.
  if (!editable) out.push_back("readonly");
  if (isFirstResponder()) out.push_back("editing");
  ScrollView::describeProperties(out);
}

}  // namespace ql::ui
