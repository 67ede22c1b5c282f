#pragma once
// The one deterministic text measurer. CJK, full-width and supplementary-plane characters advance
// by the font size; every other character by a fixed fraction of the size (see README); a line is
// 1.2 times the size high. Word wrap follows ICU line breaks, character wrap any grapheme, "\n"
// always breaks. No view dependency: uploads, media and the face library link it alone.
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ql::ui {

enum class LineBreakMode { WordWrap, CharWrap, TruncateTail };

struct TextLayout {
  std::vector<std::string> lines;  // the text of each line as laid out (a truncated one ends "…")
  Size size;                       // widest line, lines times the line height
  bool truncated = false;          // text was cut (by the height or the line count)
};

class TextMeasurer {
 public:
  // A zero (or negative) width or height in `maxSize` means unbounded in that direction.
  // `maxLines` 0 = any. `truncateLastLine` ends the last line that fits with "…" when text is cut.
  static TextLayout layout(const std::string& text, const Font& font, Size maxSize,
                           LineBreakMode wrap = LineBreakMode::WordWrap,
                           bool truncateLastLine = false, int maxLines = 0);
  static Size measure(const std::string& text, const Font& font, Size maxSize,
                      LineBreakMode wrap = LineBreakMode::WordWrap, bool truncateLastLine = false) {
    return layout(text, font, maxSize, wrap, truncateLastLine).size;
  }
  // The advance of one character (a code point) alone.
  static double advance(char32_t c, const Font& font);
  // The width of a text on one line, no wrapping.
  static double width(const std::string& text, const Font& font);
  static double lineHeight(const Font& font) { return font.size * 1.2; }
  static bool isFullWidth(char32_t c);
};

}  // namespace ql::ui
