#pragma once
// A label: text in a font and colour, alignment, line count, wrapping or tail truncation, a font
// that shrinks to fit the width, a shadow, and attributed spans. Measured by the one measurer.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

namespace ql::ui {

enum class TextAlignment { Left, Center, Right, Justified };

// A span of attributed text: start and length in UTF-16 units.
struct TextSpan {
  size_t start = 0, length = 0;
  std::optional<Color> color;
  std::optional<Font> font;
};

class Label : public View {
 public:
  explicit Label(Rect frame = {});
  std::string text;
  Font font = Font::system(17);
  Color textColor = Color::black();
  TextAlignment alignment = TextAlignment::Left;
  int numberOfLines = 1;  // 0 = any
  LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
  bool adjustsFontSizeToFitWidth = false;
  double minimumScaleFactor = 0;
  std::optional<Color> shadowColor;
  Size shadowOffset{0, -1};
  std::vector<TextSpan> spans;
  bool highlighted = false;
  std::optional<Color> highlightedTextColor;

  void setText(const std::string& t) {
    text = t;
    setNeedsDisplay();
  }
  // The font actually used: shrunk to fit the width when asked, not below the minimum scale.
  Font effectiveFont() const;
  // The lines as laid out in the current frame.
  TextLayout textLayout() const;
  Size sizeThatFits(Size s) const override;

  std::string className() const override { return "Label"; }
  void describeProperties(std::vector<std::string>& out) const override;
};

}  // namespace ql::ui
