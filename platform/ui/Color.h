#pragma once
// RGBA colours (components 0-1) and pattern colours tiled from a named picture; fonts.
#include <cstdint>
#include <optional>
#include <string>

namespace ql::ui {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  std::string patternImage;  // non-empty: a pattern colour tiled from this bundled picture

  bool operator==(const Color&) const = default;
  static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a, {}}; }
  static Color rgb255(int r, int g, int b, double a = 1) {
    return {r / 255.0, g / 255.0, b / 255.0, a, {}};
  }
  // "#rrggbb", "#rgb" or "#rrggbbaa" (a leading '#' optional); none when malformed.
  static std::optional<Color> fromHex(const std::string& hex);
  static Color hex(const std::string& h) { return fromHex(h).value_or(Color{}); }
  static Color pattern(const std::string& imageName) { return {0, 0, 0, 1, imageName}; }
  static Color clear() { return {0, 0, 0, 0, {}}; }
  static Color white() { return {1, 1, 1, 1, {}}; }
  static Color black() { return {0, 0, 0, 1, {}}; }
  static Color gray() { return {0.5, 0.5, 0.5, 1, {}}; }
  static Color red() { return {1, 0, 0, 1, {}}; }
  static Color green() { return {0, 1, 0, 1, {}}; }
  static Color blue() { return {0, 0, 1, 1, {}}; }
  Color withAlpha(double alpha) const {
    Color c = *this;
    c.a = alpha;
    return c;
  }
  // 8-bit components, rounded.
  uint8_t r8() const;
  uint8_t g8() const;
  uint8_t b8() const;
  uint8_t a8() const;
  // "#RRGGBB", with "AA" appended when not opaque; "pattern(name)" for a pattern colour.
  std::string toString() const;
};

// How a picture is drawn: as it is, or as a template filled with the tint.
enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

struct Font {
  double size = 17;
  bool bold = false;
  std::string name;  // empty: the system font

  bool operator==(const Font&) const = default;
  static Font system(double size) { return {size, false, {}}; }
  static Font boldSystem(double size) { return {size, true, {}}; }
  static Font named(const std::string& name, double size) { return {size, false, name}; }
  double lineHeight() const;
  std::string toString() const;  // "15", "b15", "Name 15"
};

}  // namespace ql::ui
