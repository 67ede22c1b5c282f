/*
 * Turns link markup into styled runs and draws, measures and describes them. `parse` splits a
 * string into plain and link runs. `setText` stores the markup and its parse, while `setRuns`
 * takes runs literally and rebuilds `text_` from them. Styles live in a name-keyed map that always
 * holds the default, and `style()` falls back to it. Touches on links are passed to a weakly held
 * delegate.
 */
#include "platform/ui/MarkupTextView.h"

#include "platform/ui/TextMeasurer.h"

namespace ql::ui {

namespace {
constexpr std::string_view kOpen = "<_link>";
constexpr std::string_view kClose = "</_link>";

void appendPlain(std::vector<MarkupRun>& runs, std::string_view text) {
  if (text.empty()) return;
  // Only a trailing default-style run is extended, so link runs never absorb neighbouring text.
  if (!runs.empty() && runs.back().style == kMarkupDefaultStyle)
    runs.back().text += text;
  else
    runs.push_back({std::string(text), kMarkupDefaultStyle, {}});
}
}  // namespace

MarkupTextView::MarkupTextView(Rect frame) : View(frame) {
  // Every later `style()` lookup falls back to this entry. `setStyle` can replace it but nothing
  // removes it.
  styles_[kMarkupDefaultStyle] = MarkupStyle{};
}

std::vector<MarkupRun> MarkupTextView::parse(const std::string& markup) {
  std::vector<MarkupRun> runs;
  std::string_view rest = markup;
  while (!rest.empty()) {
    size_t open = rest.find(kOpen);
    // The closing tag is searched only after the opening one. With no opening tag, close stays
    // npos and the rest is plain.
    size_t close = open == std::string_view::npos ? open : rest.find(kClose, open + kOpen.size());
    // An unclosed tag leaves everything from here on plain, tag included: "a<_link>u1|b" becomes
    // one plain run.
    if (close == std::string_view::npos) {
      appendPlain(runs, rest);
      break;
    }
    appendPlain(runs, rest.substr(0, open));
    std::string_view inner = rest.substr(open + kOpen.size(), close - open - kOpen.size());
    // The first "|" splits target from shown text. Without one, the whole inner text serves as
    // both: "u9" shows "u9".
    size_t bar = inner.find('|');
    MarkupRun link{std::string(bar == std::string_view::npos ? inner : inner.substr(bar + 1)),
                   kMarkupLinkStyle,
                   std::string(bar == std::string_view::npos ? inner : inner.substr(0, bar))};
    // An empty link is dropped, so the text around it merges: "x<_link>u1|</_link>y" gives plain
    // "xy".
    if (!link.text.empty()) runs.push_back(std::move(link));
    rest = rest.substr(close + kClose.size());
  }
  return runs;
}

void MarkupTextView::setStyle(const std::string& name, MarkupStyle s) {
  styles_[name] = s;
  setNeedsDisplay();
}

MarkupStyle MarkupTextView::style(const std::string& name) const {
  auto it = styles_.find(name);
  if (it != styles_.end()) return it->second;
  return styles_.at(kMarkupDefaultStyle);
}

void MarkupTextView::setText(const std::string& markup) {
  text_ = markup;
  runs_ = parse(markup);
  setNeedsDisplay();
}

void MarkupTextView::setRuns(std::vector<MarkupRun> runs) {
  runs_.clear();
  for (auto& r : runs) {
    // Link runs are kept verbatim. Any other style goes through `appendPlain`, which stores it as
    // the default style.
    if (r.text.empty()) continue;
    if (r.style == kMarkupLinkStyle)
      runs_.push_back(std::move(r));
    else
      appendPlain(runs_, r.text);
  }
  // `text_` is set to the joined plain text, never markup, so `text()` equals `plainText()` after
  // this call.
  text_ = plainText();
  setNeedsDisplay();
}

std::string MarkupTextView::plainText() const {
  std::string out;
  for (const auto& r : runs_) out += r.text;
  return out;
}

double MarkupTextView::suggestedHeightForWidth(double w) const {
  std::string plain = plainText();
  if (plain.empty()) return 0;
  // All runs are measured in the default style's font; the link style's font does not affect
  // height.
  return TextMeasurer::measure(plain, style(kMarkupDefaultStyle).font, {w, 0}).height;
}

std::vector<std::string> MarkupTextView::linkTargets() const {
  std::vector<std::string> out;
  for (const auto& r : runs_)
    if (r.style == kMarkupLinkStyle) out.push_back(r.target);
  return out;
}

bool MarkupTextView::userTouchLink(size_t n) {
  auto targets = linkTargets();
  if (n >= targets.size()) return false;
  // A strong reference is held across the delegate call, so the view stays alive even if the
  // delegate drops its last owner.
  auto keep = shared_from_this();
  // With no delegate, or one already released, the touch still counts as handled and returns true.
  if (auto d = delegate_.lock()) d->markupTextViewDidSelectLink(*this, targets[n]);
  return true;
}

void MarkupTextView::draw(DrawContext& ctx) {
  // One recorded text operation per run, in its style (placement within the lines is not kept).
  for (const auto& r : runs_) {
    MarkupStyle s = style(r.style);
    // Every run is drawn into the full bounds in its own style, so runs are drawn in order.
    ctx.drawText(r.text, bounds(), s.color, s.font);
  }
}

void MarkupTextView::describeProperties(std::vector<std::string>& out) const {
  out.push_back("text=\"" + plainText() + "\"");
  auto targets = linkTargets();
  if (!targets.empty()) {
    std::string l = "links=[";
    // Targets are joined by commas with no spaces, e.g. "links=[u1,u2]".
    for (size_t i = 0; i < targets.size(); ++i) l += (i ? "," : "") + targets[i];
    out.push_back(l + "]");
  }
  View::describeProperties(out);
}

}  // namespace ql::ui
