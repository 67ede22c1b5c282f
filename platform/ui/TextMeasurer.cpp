/*
 * Lays text out from a fixed table of widths instead of real glyph metrics, so the result is the
 * same on every machine. layout splits the text at "\n" into paragraphs and wraps each one
 * greedily with wrapParagraph, using ICU line or grapheme boundaries. It stops once the line limit
 * set by the height or maxLines is reached, and it may end the last kept line with an ellipsis.
 * Every width is a sum of advance over code points. A line's width leaves out trailing blanks, and
 * the height is the number of kept lines times lineHeight.
 */
#include "platform/ui/TextMeasurer.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>

namespace ql::ui {

namespace {

constexpr char32_t kEllipsis = 0x2026;

// Fractions of the font size for characters that are not full width.
double fraction(char32_t c) {
  // The ellipsis is one font size wide, so truncation reserves a full size for it: 10 at size 10.
  if (c == kEllipsis) return 1.0;
  if (c == ' ') return 0.25;
  if (c == '\t') return 1.0;
  // ASCII table: narrow marks take a quarter, semi-narrow ones three eighths, m and w three
  // quarters, M and W seven eighths, other capitals five eighths, and everything else half. At
  // size 10, "Amil" is 6.25 + 7.5 + 2.5 + 2.5 = 18.75.
  if (c < 0x80) {
    switch (c) {
      case 'i':
      case 'j':
      case 'l':
      case 'I':
      case '.':
      case ',':
      case ':':
      case ';':
      case '\'':
      case '!':
      case '|':
      case '`':
        return 0.25;
      case 'f':
      case 'r':
      case 't':
      case '(':
      case ')':
      case '[':
      case ']':
      case '{':
      case '}':
      case '-':
      case '"':
      case '/':
      case '\\':
        return 0.375;
      case 'm':
      case 'w':
        return 0.75;
      case 'M':
      case 'W':
        return 0.875;
      default:
        break;
    }
    if (c >= 'A' && c <= 'Z') return 0.625;
    return 0.5;  // digits, other lower-case letters, other symbols
  }
  // Non-ASCII characters that isFullWidth rejects, accented letters among them, take half the
  // size.
  return 0.5;
}

// Steps by code point, so a surrogate pair yields one character and one advance.
std::u32string toCodePoints(const icu::UnicodeString& s, int32_t from, int32_t to) {
  std::u32string out;
  for (int32_t i = from; i < to;) {
    UChar32 c = s.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return out;
}

double widthOf(const icu::UnicodeString& s, int32_t from, int32_t to, const Font& font) {
  double w = 0;
  for (char32_t c : toCodePoints(s, from, to)) w += TextMeasurer::advance(c, font);
  return w;
}

std::string utf8(const icu::UnicodeString& s, int32_t from, int32_t to) {
  std::string out;
  s.tempSubStringBetween(from, to).toUTF8String(out);
  return out;
}

// These are the blanks that trimmedWidth drops from line ends; any other whitespace counts toward
// the width.
bool isSpace(UChar32 c) { return c == ' ' || c == '\t' || c == 0x3000; }

struct Line {
  int32_t from, to;  // UTF-16 offsets in the paragraph text
  double width;      // without trailing blanks
};

// Boundaries of the break iterator over [0, len], always including both ends.
std::vector<int32_t> boundaries(const icu::UnicodeString& text, bool words) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      words ? icu::BreakIterator::createLineInstance(icu::Locale("zh"), status)
            : icu::BreakIterator::createCharacterInstance(icu::Locale("zh"), status));
  // The start 0 is pushed by hand because next() reports only the boundaries after it.
  std::vector<int32_t> out{0};
  // Without an iterator, every code point becomes a boundary, so word wrap falls back to wrapping
  // at code points.
  if (U_FAILURE(status) || !it) {
    for (int32_t i = 0; i < text.length();) {
      i += U16_LENGTH(text.char32At(i));
      out.push_back(i);
    }
    return out;
  }
  it->setText(text);
  for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) out.push_back(b);
  // The end is appended only when the iterator did not report it, so the last entry is always len
  // and never repeats.
  if (out.back() != text.length()) out.push_back(text.length());
  return out;
}

double trimmedWidth(const icu::UnicodeString& p, int32_t from, int32_t to, const Font& font) {
  int32_t end = to;
  // Steps back over trailing blanks by code point; a run made only of blanks measures 0.
  while (end > from) {
    UChar32 c = p.char32At(end - 1);
    if (!isSpace(c)) break;
    end -= U16_LENGTH(c);
  }
  return widthOf(p, from, end, font);
}

// Greedy wrapping of one paragraph (no "\n" inside).
std::vector<Line> wrapParagraph(const icu::UnicodeString& p, const Font& font, double maxWidth,
                                bool words) {
  std::vector<Line> lines;
  // An empty paragraph, as in "a\n\nb", still yields one empty line, so it takes up a line of
  // height.
  if (p.isEmpty()) return {{0, 0, 0}};
  std::vector<int32_t> segs = boundaries(p, words);
  std::vector<int32_t> graphemes;
  // Graphemes are needed only in word mode, to split a word wider than the line; in character mode
  // the segments already are graphemes.
  if (words) graphemes = boundaries(p, false);
  int32_t lineStart = 0;
  int32_t lineEnd = 0;
  for (size_t i = 1; i < segs.size(); ++i) {
    int32_t segEnd = segs[i];
    // A segment joins the line when the line through it fits, with trailing blanks excluded and a
    // small tolerance for rounding. It also joins when the line is still empty, so every line
    // takes at least one segment and the loop always advances.
    if (trimmedWidth(p, lineStart, segEnd, font) <= maxWidth + 1e-9 || lineEnd == lineStart) {
      // Example: at width 20 and size 10, "mmmmm" is one word 37.5 wide. Graphemes are taken while
      // the open line stays within 20, so "mm" closes at 22.5, then "mm" again, and "m" is left
      // open.
      if (trimmedWidth(p, lineStart, segEnd, font) > maxWidth + 1e-9 && words) {
        // A word longer than the line: break it at graphemes.
        for (int32_t g : graphemes) {
          if (g <= lineStart || g > segEnd) continue;
          if (trimmedWidth(p, lineStart, g, font) > maxWidth + 1e-9 && lineEnd > lineStart) {
            lines.push_back({lineStart, lineEnd, trimmedWidth(p, lineStart, lineEnd, font)});
            lineStart = lineEnd;
          }
          lineEnd = g;
        }
        // The line stays open, so the next segment may still join its last piece.
        continue;
      }
      lineEnd = segEnd;
      continue;
    }
    lines.push_back({lineStart, lineEnd, trimmedWidth(p, lineStart, lineEnd, font)});
    lineStart = lineEnd;
    // i is at least 1 here, so it cannot wrap; the retried segment meets an empty line and is
    // accepted.
    --i;  // place this segment on the new line
  }
  // Closes the open line, or emits one empty line when nothing was placed.
  if (lineEnd > lineStart || lines.empty())
    lines.push_back({lineStart, lineEnd, trimmedWidth(p, lineStart, lineEnd, font)});
  return lines;
}

}  // namespace

// Besides the listed ranges, every code point at or above 0x10000 counts as full width, so "😀"
// advances a full size.
bool TextMeasurer::isFullWidth(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x303F) ||
         (c >= 0x3040 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x10000;
}

double TextMeasurer::advance(char32_t c, const Font& font) {
  if (c == '\n' || c == '\r') return 0;
  if ((c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D) return 0;  // variation selectors, joiners
  // The font's weight plays no part: at size 16, 'W' is 14 whether the font is bold or not.
  return font.size * (isFullWidth(c) ? 1.0 : fraction(c));
}

double TextMeasurer::width(const std::string& text, const Font& font) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
  // Runs over the whole string: "\n" advances 0 but starts no new line.
  return widthOf(s, 0, s.length(), font);
}

TextLayout TextMeasurer::layout(const std::string& text, const Font& font, Size maxSize,
                                LineBreakMode wrap, bool truncateLastLine, int maxLines) {
  TextLayout out;
  // Empty text gives no lines and a zero size, whereas a lone "\n" gives one empty line.
  if (text.empty()) return out;
  const double inf = std::numeric_limits<double>::infinity();
  // A non-positive width becomes infinite, so every fit test passes and only "\n" breaks a line.
  double maxWidth = maxSize.width > 0 ? maxSize.width : inf;
  double lineH = lineHeight(font);
  size_t limit = std::numeric_limits<size_t>::max();
  if (maxSize.height > 0)
    limit = std::max<size_t>(1, static_cast<size_t>(std::floor(maxSize.height / lineH + 1e-9)));
  if (maxLines > 0) limit = std::min(limit, static_cast<size_t>(maxLines));
  // Tail truncation always adds the ellipsis and, without maxLines, keeps a single line; it still
  // wraps by words.
  if (wrap == LineBreakMode::TruncateTail) {
    truncateLastLine = true;
    limit = std::min<size_t>(limit, maxLines > 0 ? limit : 1);
  }
  bool words = wrap != LineBreakMode::CharWrap;

  icu::UnicodeString all = icu::UnicodeString::fromUTF8(text);
  struct Placed {
    icu::UnicodeString para;
    Line line;
  };
  std::vector<Placed> placed;
  int32_t start = 0;
  bool more = false;
  while (start <= all.length()) {
    int32_t nl = all.indexOf(u'\n', start);
    int32_t end = nl < 0 ? all.length() : nl;
    icu::UnicodeString para(all, start, end - start);
    for (const Line& l : wrapParagraph(para, font, maxWidth, words)) {
      if (placed.size() >= limit) {
        more = true;
        break;
      }
      placed.push_back({para, l});
    }
    if (more || nl < 0) break;
    start = nl + 1;
    // So "a\n" lays out as one line, while "a\n\nb" keeps its empty middle line.
    if (start == all.length()) break;  // a final "\n" adds no empty line
  }
  if (more && placed.size() < limit) more = false;

  for (size_t i = 0; i < placed.size(); ++i) {
    const auto& [para, line] = placed[i];
    bool last = i + 1 == placed.size();
    // Only the last kept line is rewritten, and only when lines were dropped.
    if (last && more && truncateLastLine) {
      // The rest of this paragraph on one line, cut to leave room for the ellipsis.
      double room = maxWidth - advance(kEllipsis, font);
      std::vector<int32_t> gs = boundaries(para, false);
      int32_t cut = line.from;
      for (int32_t g : gs) {
        if (g <= line.from) continue;
        if (widthOf(para, line.from, g, font) > room + 1e-9) break;
        cut = g;
      }
      std::string s = utf8(para, line.from, cut) + "…";
      double w = widthOf(para, line.from, cut, font) + advance(kEllipsis, font);
      out.lines.push_back(s);
      out.size.width = std::max(out.size.width, w);
      continue;
    }
    // Other lines keep their trailing blanks in the text but report the trimmed width.
    out.lines.push_back(utf8(para, line.from, line.to));
    out.size.width = std::max(out.size.width, line.width);
  }
  out.truncated = more;
  out.size.height = static_cast<double>(placed.size()) * lineH;
  return out;
}

}  // namespace ql::ui
