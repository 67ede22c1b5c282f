/*
 * Turns geometry values into short text and reads the screen from the current device profile.
 * formatNumber prints six decimals, then trims zeros and a bare point: 29.5 becomes "29.500000",
 * then "29.5", and 30.0 ends as "30".
 */
#include "platform/ui/Geometry.h"

#include <fmt/format.h>

#include "platform/device/Device.h"

namespace ql::ui {

std::string formatNumber(double v) {
  // Values this close to zero print as "0", so -1e-7 does not trim down to "-0".
  if (std::abs(v) < 5e-7) return "0";
  std::string s = fmt::format("{:.6f}", v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string toString(const Rect& r) {
  return fmt::format("({},{},{},{})", formatNumber(r.x()), formatNumber(r.y()),
                     formatNumber(r.width()), formatNumber(r.height()));
}
std::string toString(const Point& p) {
  return fmt::format("({},{})", formatNumber(p.x), formatNumber(p.y));
}
std::string toString(const Size& s) {
  return fmt::format("({},{})", formatNumber(s.width), formatNumber(s.height));
}
std::string toString(const EdgeInsets& e) {
  return fmt::format("{{{},{},{},{}}}", formatNumber(e.top), formatNumber(e.left),
                     formatNumber(e.bottom), formatNumber(e.right));
}

Rect Screen::bounds() {
  const auto& d = platform::Device::current();
  return {0, 0, d.screenWidth, d.screenHeight};
}
double Screen::scale() { return platform::Device::current().scale; }

}  // namespace ql::ui
