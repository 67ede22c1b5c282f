#pragma once
// The markup text view: a text in which "<_link>target|text</_link>" marks a link (its target,
// "|", the text shown) is split into runs shown in the named styles ("_default" for plain text,
// "_link" for links); the suggested height for the view's width comes from the text measurer; a
// touch on a link is told to an optional delegate with the link's target.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ql::ui {

class MarkupTextView;

inline constexpr const char* kMarkupDefaultStyle = "_default";
inline constexpr const char* kMarkupLinkStyle = "_link";

struct MarkupStyle {
  Font font = Font::system(15);
  Color color = Color::black();
  TextAlignment alignment = TextAlignment::Left;
};

struct MarkupRun {
  std::string text;
  std::string style;   // kMarkupDefaultStyle or kMarkupLinkStyle
  std::string target;  // links only
  bool operator==(const MarkupRun&) const = default;
};

class MarkupTextViewDelegate {
 public:
  virtual ~MarkupTextViewDelegate() = default;
  virtual void markupTextViewDidSelectLink(MarkupTextView&, const std::string& /*target*/) {}
};

class MarkupTextView : public View {
 public:
  explicit MarkupTextView(Rect frame = {});

  // Splits markup into runs. A link without "|" shows its target; an opening tag never closed
  // is shown as plain text.
  static std::vector<MarkupRun> parse(const std::string& markup);

  void setStyle(const std::string& name, MarkupStyle style);
  // The named style, else the default one.
  MarkupStyle style(const std::string& name) const;

  const std::string& text() const { return text_; }
  void setText(const std::string& markup);
  const std::vector<MarkupRun>& runs() const { return runs_; }
  // Runs handed over as they are, never parsed: text written by other people stays literal,
  // whatever tags or bars it holds. Adjacent plain runs merge and empty runs are dropped, as the
  // parser does, so `text()` becomes the plain text.
  void setRuns(std::vector<MarkupRun> runs);
  // The text as shown: the runs' texts joined.
  std::string plainText() const;
  // The height the text takes at the view's width, measured in the default style's font.
  double suggestedHeight() const { return suggestedHeightForWidth(width()); }
  double suggestedHeightForWidth(double width) const;

  void setDelegate(const std::shared_ptr<MarkupTextViewDelegate>& d) { delegate_ = d; }
  // A user's touch on the n-th link (in text order); false when there is none.
  bool userTouchLink(size_t n);
  std::vector<std::string> linkTargets() const;

  void draw(DrawContext& ctx) override;
  std::string className() const override { return "MarkupTextView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  std::map<std::string, MarkupStyle> styles_;
  std::string text_;
  std::vector<MarkupRun> runs_;
  std::weak_ptr<MarkupTextViewDelegate> delegate_;
};

}  // namespace ql::ui
