// Labels, controls, buttons, switches, page controls and the small status views.
#include <algorithm>

#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Label.h"

namespace ql::ui {

namespace {
// Wraps the value in double quotes for the description lines, so hi becomes "hi"; embedded quotes
// are left as they are.
std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

// ---- Label

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

// Shrinks only a single-line label with a positive width whose full text is wider than the label.
// The scale is width over full text width, floored at minimumScaleFactor and capped at 1. For
// example, a width of 100, a text width of 200 and a font size of 20 give a scale of 0.5 and a
// size of 10; with minimumScaleFactor 0.6 the size stays at 12 and the text still overflows.
Font Label::effectiveFont() const {
  if (!adjustsFontSizeToFitWidth || width() <= 0 || numberOfLines != 1) return font;
  Font f = font;
  double full = TextMeasurer::width(text, font);
  if (full <= width()) return f;
  double scale = std::max(minimumScaleFactor, width() / full);
  f.size = font.size * std::min(1.0, scale);
  return f;
}

// A multi-line TruncateTail label wraps by words and keeps the truncate flag. A single-line label
// always lays out as TruncateTail, but it truncates only when TruncateTail was the chosen mode.
// For example, with 3 lines and TruncateTail the result is WordWrap with truncation; with 1 line
// and WordWrap it is TruncateTail without truncation.
TextLayout Label::textLayout() const {
  LineBreakMode wrap = lineBreakMode == LineBreakMode::TruncateTail && numberOfLines != 1
                           ? LineBreakMode::WordWrap
                           : lineBreakMode;
  bool truncate = lineBreakMode == LineBreakMode::TruncateTail;
  Size max{width(), 0};
  if (numberOfLines == 1 && wrap != LineBreakMode::TruncateTail) wrap = LineBreakMode::TruncateTail;
  return TextMeasurer::layout(text, effectiveFont(), max, wrap, truncate, numberOfLines);
}

// A single-line label ignores the offered width because it passes 0. The fit uses the unshrunk
// font and never truncates, and every mode except CharWrap measures as WordWrap.
Size Label::sizeThatFits(Size s) const {
  Size max{numberOfLines == 1 ? 0 : s.width, 0};
  return TextMeasurer::layout(text, font, max,
                              lineBreakMode == LineBreakMode::CharWrap ? LineBreakMode::CharWrap
                                                                       : LineBreakMode::WordWrap,
                              false, numberOfLines)
      .size;
}

// The font reported is the shrunk one from effectiveFont. Left alignment and a single line add
// nothing. The final erase removes every noTouch entry in the whole vector, including entries the
// caller pushed before this call.
void Label::describeProperties(std::vector<std::string>& out) const {
  out.push_back("text=" + inQuotes(text));
  Font f = effectiveFont();
  out.push_back("font=" + f.toString());
  out.push_back("color=" + textColor.toString());
  if (alignment == TextAlignment::Center) out.push_back("center");
  if (alignment == TextAlignment::Right) out.push_back("right");
  if (alignment == TextAlignment::Justified) out.push_back("justified");
  if (numberOfLines != 1) out.push_back("lines=" + std::to_string(numberOfLines));
  if (shadowColor) out.push_back("shadow=" + shadowColor->toString());
  for (const auto& s : spans) {
    std::string d = "span(" + std::to_string(s.start) + "," + std::to_string(s.length);
    if (s.color) d += " " + s.color->toString();
    if (s.font) d += " " + s.font->toString();
    out.push_back(d + ")");
  }
  View::describeProperties(out);
  out.erase(std::remove(out.begin(), out.end(), "noTouch"), out.end());
}

// ---- Control

size_t Control::actionCount(unsigned event) const {
  // An entry counts when its mask shares any bit with event, so a combined mask counts entries
  // registered for any of its events.
  return static_cast<size_t>(std::count_if(actions_.begin(), actions_.end(),
                                           [&](const Entry& e) { return e.events & event; }));
}

// keep holds the control alive if an action drops its last reference. Iterating over a copy of
// actions_ lets actions add or remove entries during dispatch; an entry removed mid-dispatch still
// runs in this round.
void Control::sendActions(unsigned events) {
  auto keep = shared_from_this();
  for (auto entry : std::vector<Entry>(actions_))
    if (entry.events & events) entry.fn(*this);
}

// Repeated values return early, so onHighlight sees only real changes, such as the on/off pairs
// during a drag.
void Control::setHighlighted(bool h) {
  if (h == highlighted_) return;
  highlighted_ = h;
  setNeedsDisplay();
  if (onHighlight) onHighlight(h);
}

// Builds a bitmask from Normal, so a disabled selected control reports Disabled|Selected.
int Control::state() const {
  int s = ControlState::Normal;
  if (highlighted_) s |= ControlState::Highlighted;
  if (!enabled_) s |= ControlState::Disabled;
  if (selected_) s |= ControlState::Selected;
  return s;
}

// inside_ records that the touch is over the control, so dragExit and dragEnter fire only on real
// crossings. The highlight changes before actions run, so actions see the new state.
void Control::touchDown() {
  if (!enabled_) return;
  inside_ = true;
  setHighlighted(true);
  sendActions(ControlEvent::TouchDown);
}

// A second exit without an enter in between does nothing.
void Control::dragExit() {
  if (!enabled_ || !inside_) return;
  inside_ = false;
  setHighlighted(false);
  sendActions(ControlEvent::TouchDragExit);
}

// An enter while already inside does nothing.
void Control::dragEnter() {
  if (!enabled_ || inside_) return;
  inside_ = true;
  setHighlighted(true);
  sendActions(ControlEvent::TouchDragEnter);
}

// The event follows the caller's inside argument, not inside_; inside_ is reset in either case.
void Control::touchUp(bool inside) {
  if (!enabled_) return;
  inside_ = false;
  setHighlighted(false);
  sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

// Only non-default flags are listed.
void Control::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (!enabled_) out.push_back("disabled");
  if (selected_) out.push_back("selected");
  if (highlighted_) out.push_back("highlighted");
}

// ---- Button

Button::Button(Rect frame, Type type) : Control(frame), type_(type) {
  // System buttons get size 15 and a blue title; every other type gets size 18 and white.
  titleLabel_.font = Font::system(type == Type::System ? 15 : 18);
  titleLabel_.textColor = type == Type::System ? Color::rgb255(0, 122, 255) : Color::white();
}

template <class V>
std::optional<V> Button::forState(const std::map<int, V>& m, int state) {
  // Falls back from the exact state, to it without Highlighted, without Selected, then Disabled
  // alone, then Normal. For example, state Highlighted|Selected with entries only for Normal and
  // Selected matches Selected on the second key.
  for (int s : {state, state & ~ControlState::Highlighted, state & ~ControlState::Selected,
                state & ControlState::Disabled, ControlState::Normal})
    if (auto it = m.find(s); it != m.end()) return it->second;
  return std::nullopt;
}

void Button::setTitle(const std::string& t, int state) {
  titles_[state] = t;
  setNeedsDisplay();
}
// Unlike setTitle, this requests no redraw.
void Button::setTitleColor(const Color& c, int state) { titleColors_[state] = c; }
void Button::setImage(ImagePtr img, int state) {
  // A null image erases the entry, so lookups fall back to another state.
  if (img)
    images_[state] = std::move(img);
  else
    images_.erase(state);
}
void Button::setImageNamed(const std::string& name, int state) {
  // A name that yields no image clears the entry through setImage.
  setImage(Image::named(name), state);
}
void Button::setBackgroundImage(ImagePtr img, int state) {
  if (img)
    backgrounds_[state] = std::move(img);
  else
    backgrounds_.erase(state);
}
void Button::setBackgroundImageNamed(const std::string& name, int state) {
  setBackgroundImage(Image::named(name), state);
}

// Exact lookup with no fallback, unlike currentTitle.
std::optional<std::string> Button::title(int state) const {
  auto it = titles_.find(state);
  if (it == titles_.end()) return std::nullopt;
  return it->second;
}
std::string Button::currentTitle() const { return forState(titles_, state()).value_or(""); }
std::optional<Color> Button::currentTitleColor() const {
  // Falls back to the label's text colour, so this always has a value.
  if (auto c = forState(titleColors_, state())) return c;
  return titleLabel_.textColor;
}
ImagePtr Button::currentImage() const { return forState(images_, state()).value_or(nullptr); }
ImagePtr Button::currentBackgroundImage() const {
  return forState(backgrounds_, state()).value_or(nullptr);
}
ImagePtr Button::image(int state) const {
  auto it = images_.find(state);
  return it == images_.end() ? nullptr : it->second;
}
ImagePtr Button::backgroundImage(int state) const {
  auto it = backgrounds_.find(state);
  return it == backgrounds_.end() ? nullptr : it->second;
}

// The offered size is ignored. For example, a 60x18 title, a 20x20 image and insets of 5 on every
// side give 90 x 30.
Size Button::sizeThatFits(Size) const {
  Size t = TextMeasurer::measure(currentTitle(), titleLabel_.font, {});
  Size i = currentImage() ? currentImage()->size() : Size{};
  return {t.width + i.width + contentEdgeInsets.left + contentEdgeInsets.right,
          std::max(t.height, i.height) + contentEdgeInsets.top + contentEdgeInsets.bottom};
}

void Button::describeProperties(std::vector<std::string>& out) const {
  std::string t = currentTitle();
  // Font and colour are listed only when there is a title.
  if (!t.empty()) {
    out.push_back("title=" + inQuotes(t));
    out.push_back("font=" + titleLabel_.font.toString());
    if (auto c = currentTitleColor()) out.push_back("color=" + c->toString());
  }
  if (auto img = currentImage()) out.push_back("image=" + img->name());
  if (auto bg = currentBackgroundImage()) out.push_back("background=" + bg->name());
  Control::describeProperties(out);
}

// ---- Switch, page control

void Switch::setOn(bool on, bool) {
  // The second argument is unused, and nothing is sent here; only toggle reports ValueChanged.
  on_ = on;
  setNeedsDisplay();
}

void Switch::toggle() {
  // A disabled switch ignores toggles.
  if (!isEnabled()) return;
  setOn(!on_, true);
  sendActions(ControlEvent::ValueChanged);
}

void Switch::describeProperties(std::vector<std::string>& out) const {
  out.push_back(on_ ? "on" : "off");
  Control::describeProperties(out);
}

void PageControl::describeProperties(std::vector<std::string>& out) const {
  // Shown as current/total with no range check.
  out.push_back("page=" + std::to_string(currentPage) + "/" + std::to_string(numberOfPages));
  Control::describeProperties(out);
}

// ---- indicators and effects

void ActivityIndicator::startAnimating() {
  animating_ = true;
  // Starting always unhides the indicator; stopping hides it only when hidesWhenStopped is set.
  setHidden(false);
}

void ActivityIndicator::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped) setHidden(true);
}

void ActivityIndicator::describeProperties(std::vector<std::string>& out) const {
  out.push_back(animating_ ? "animating" : "stopped");
  View::describeProperties(out);
}

void ProgressBar::setProgress(double p, bool animated) {
  // Values are clamped, so 1.4 becomes 1 and -0.2 becomes 0.
  progress_ = std::clamp(p, 0.0, 1.0);
  animated_ = animated;
}

void ProgressBar::describeProperties(std::vector<std::string>& out) const {
  // An indeterminate bar reports running or idle instead of a number.
  if (indeterminate)
    out.push_back(running ? "running" : "idle");
  else
    out.push_back("progress=" + formatNumber(progress_));
  if (tint) out.push_back("tint=" + tint->toString());
  View::describeProperties(out);
  out.erase(std::remove(out.begin(), out.end(), "noTouch"), out.end());
}

std::string PopUpProgressBar::popUpText() const {
  // Rounds half up to a whole percent: 0.456 gives 45.6 + 0.5 = 46.1, which becomes 46%.
  return std::to_string(static_cast<int>(progress() * 100 + 0.5)) + "%";
}

void PopUpProgressBar::describeProperties(std::vector<std::string>& out) const {
  if (popUpShown) out.push_back("popUp=" + popUpText());
  ProgressBar::describeProperties(out);
}

void ShimmerView::describeProperties(std::vector<std::string>& out) const {
  if (shimmering) out.push_back("shimmering");
  View::describeProperties(out);
}

void ParticleButton::burst() {
  // Each burst is counted and recorded with zero duration and the current particleScale.
  ++bursts;
  Animator::shared().record(this, "particlePop", "burst", 0, {{"scale", particleScale}}, {});
}

void ParticleButton::popOutside(double duration, std::function<void()> completion) {
  // The completion runs whether or not the animation finished; an empty completion is skipped.
  Animator::shared().record(this, "particlePop", "outside", duration, {}, [completion](bool) {
    if (completion) completion();
  });
}

void ParticleButton::popInside(double duration, std::function<void()> completion) {
  Animator::shared().record(this, "particlePop", "inside", duration, {}, [completion](bool) {
    if (completion) completion();
  });
}

}  // namespace ql::ui
