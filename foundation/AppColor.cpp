/*
 * Parses "#rrggbb" texts into colours and keeps them in memo caches. AppColor keeps its own cache
 * and UIColorRGB uses a shared one. Both answer white for any text that does not parse.
 */
#include "foundation/AppColor.h"

#include "foundation/Utf16.h"
#include "platform/ui/Image.h"

namespace ql {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const ui::Color& white() {
  static const ui::Color w = ui::Color::white();
  return w;
}

ColorCache& rgbCache() {
  // Allocated and never deleted, so the cache is never destroyed, not even at exit.
  static ColorCache* c = new ColorCache();
  return *c;
}

}  // namespace

std::optional<ui::Color> parseColorText(std::string_view text) {
  // The text must be exactly seven UTF-16 units and start with "#"; "#fff" or an eight-unit text
  // gives none.
  if (text.empty() || text.front() != '#' || Utf16::length(text) != 7) return std::nullopt;
  // The digits after "#" up to the first that is not hexadecimal form the value.
  unsigned value = 0;
  // For example, "#12zz56" stops at the first z: the value is 0x12, so red and green are 0 and
  // blue is 0x12/255.
  for (char c : text.substr(1)) {
    int d = hexDigit(c);
    if (d < 0) break;
    value = value * 16 + static_cast<unsigned>(d);
  }
  auto component = [&](int shift) {
    // Each byte is divided as a float and then widened; e.g. 0xf7 gives 247/255.
    return static_cast<double>(static_cast<float>((value >> shift) & 0xFF) / 255.0f);
  };
  return ui::Color::rgba(component(16), component(8), component(0), 1);
}

const ui::Color& ColorCache::lookup(std::string_view text) {
  if (auto it = map_.find(text); it != map_.end()) return it->second;
  auto parsed = parseColorText(text);
  // Failures are not stored, so a bad text is parsed again on each lookup and always answers the
  // shared white.
  if (!parsed) return white();
  return map_.emplace(std::string(text), *parsed).first->second;
}

AppColor& AppColor::sharedAppColor() {
  static AppColor* instance = new AppColor();
  return *instance;
}

const ui::Color& AppColor::colorWithString(std::string_view text) { return data_.lookup(text); }

std::shared_ptr<ui::Image> AppColor::imageWithString(std::string_view text, ui::Size size) {
  return ui::Image::withColor(colorWithString(text), size, 1);
}

const ui::Color& UIColorRGB::colorWithString(std::string_view text) {
  return rgbCache().lookup(text);
}

ui::Color UIColorRGB::colorWithString(std::string_view text, double alpha) {
  // Only full opacity goes through the cache. Other alphas parse afresh on each call, and a bad
  // text gives plain white rather than white at that alpha.
  if (alpha == 1) return colorWithString(text);
  auto parsed = parseColorText(text);
  return parsed ? parsed->withAlpha(alpha) : white();
}

std::shared_ptr<ui::Image> UIColorRGB::imageWithString(std::string_view text, ui::Size size) {
  return ui::Image::withColor(colorWithString(text), size, 1);
}

const ColorCache& UIColorRGB::data() { return rgbCache(); }

}  // namespace ql
