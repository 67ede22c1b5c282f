#pragma once
// The app's colour providers: "#rrggbb" texts turned into colours and one-colour pictures.
// `AppColor` (one shared instance) and `UIColorRGB` (class-wide) behave alike and each remembers
// every colour it has parsed; a text that is not "#" plus six characters gives white, which is
// never remembered. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ql {

namespace ui {
class Image;
}

// Parses a colour text; none for a text that is not accepted (the callers give white).
std::optional<ui::Color> parseColorText(std::string_view text);

// A text-keyed cache of parsed colours (exact text, case-sensitive).
class ColorCache {
 public:
  // The remembered colour, or the newly parsed and remembered one; white (not remembered) for
  // a text that is not accepted. The reference stays valid for the cache's life.
  const ui::Color& lookup(std::string_view text);
  size_t size() const { return map_.size(); }
  bool contains(std::string_view text) const { return map_.find(text) != map_.end(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, ui::Color, Hash, std::equal_to<>> map_;
};

class AppColor {
 public:
  static AppColor& sharedAppColor();
  // The same colour object for the same text on every call.
  const ui::Color& colorWithString(std::string_view text);
  // A new picture every call: scale 1, not opaque, filled with the colour.
  std::shared_ptr<ui::Image> imageWithString(std::string_view text, ui::Size size);
  const ColorCache& data() const { return data_; }

 private:
  ColorCache data_;
};

// The class-wide provider (the platform colour's RGB additions).
class UIColorRGB {
 public:
  static const ui::Color& colorWithString(std::string_view text);
  // Only alpha 1 is remembered; any other alpha is a fresh colour of the parsed components.
  static ui::Color colorWithString(std::string_view text, double alpha);
  static std::shared_ptr<ui::Image> imageWithString(std::string_view text, ui::Size size);
  static const ColorCache& data();
};

}  // namespace ql
