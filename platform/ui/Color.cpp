/*
 * Converts colours between hex text, 8-bit components and display strings, and gives fonts their
 * line height and short text form. fromHex first turns every character into a digit value, failing
 * on any non-hex one, then picks the shorthand, opaque or with-alpha form by digit count. toString
 * rounds each component back to a byte through the same clamp.
 */
#include "platform/ui/Color.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ql::ui {

namespace {
// Clamping first keeps out-of-range components at 00 or FF; 0.5 gives lround(127.5) = 128.
uint8_t to8(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::fromHex(const std::string& hexText) {
  std::string h = hexText;
  if (!h.empty() && h[0] == '#') h.erase(0, 1);
  std::vector<int> d;
  for (char c : h) {
    int v = hexDigit(c);
    if (v < 0) return std::nullopt;
    d.push_back(v);
  }
  // Each shorthand digit is doubled, so "#f80" gives 255, 136, 0 (15 * 17 = 255).
  if (d.size() == 3) return rgb255(d[0] * 17, d[1] * 17, d[2] * 17);
  if (d.size() != 6 && d.size() != 8) return std::nullopt;
  Color c = rgb255(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]);
  if (d.size() == 8) c.a = (d[6] * 16 + d[7]) / 255.0;
  return c;
}

uint8_t Color::r8() const { return to8(r); }
uint8_t Color::g8() const { return to8(g); }
uint8_t Color::b8() const { return to8(b); }
uint8_t Color::a8() const { return to8(a); }

std::string Color::toString() const {
  if (!patternImage.empty()) return fmt::format("pattern({})", patternImage);
  std::string s = fmt::format("#{:02X}{:02X}{:02X}", r8(), g8(), b8());
  // The alpha byte is appended only when it rounds below 255, so alpha 0.999 still prints six
  // digits.
  if (a8() != 255) s += fmt::format("{:02X}", a8());
  return s;
}

double Font::lineHeight() const { return size * 1.2; }

std::string Font::toString() const {
  std::string n = formatNumber(size);
  // A named font's bold flag is not shown.
  if (!name.empty()) return name + " " + n;
  return bold ? "b" + n : n;
}

}  // namespace ql::ui
