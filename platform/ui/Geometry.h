/*
 * Plain value types with member-wise equality, so two rects are equal only when every coordinate
 * is. Rectangles are half-open: they include their min edges but not their max ones. Transforms
 * map points as x' = a x + c y + tx, with concat and inverted built on that form. Screen keeps no
 * state and asks the device profile on each call.
 */
#pragma once
// Points, sizes, rectangles, edge insets and affine transforms: the geometry every view speaks.
#include <algorithm>
#include <cmath>
#include <string>

namespace ql::ui {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
  bool isZero() const { return width == 0 && height == 0; }
};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
  Point origin;
  Size size;
  Rect() = default;
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  bool operator==(const Rect&) const = default;

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }
  // A zero or negative width or height counts as empty, so the default Rect is empty.
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  bool contains(Point p) const {
    // Half-open: in Rect{0,0,10,10}, (0,0) is inside but (10,5) is not.
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  bool intersects(const Rect& o) const {
    // Strict comparisons, so rects that only share an edge, like {0,0,10,10} and {10,0,5,5}, do
    // not intersect.
    return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
  }
  Rect intersection(const Rect& o) const {
    double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    // Disjoint or edge-touching rects give the default zero rect rather than one with negative
    // size.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  Rect inset(const EdgeInsets& e) const {
    // Insets larger than the rect give a negative width or height, which isEmpty then reports.
    return {x() + e.left, y() + e.top, width() - e.left - e.right, height() - e.top - e.bottom};
  }
  Rect offset(double dx, double dy) const { return {x() + dx, y() + dy, width(), height()}; }
};

// An affine transform [a b c d tx ty]: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const AffineTransform&) const = default;
  static AffineTransform identity() { return {}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform rotation(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }
  bool isIdentity() const { return *this == AffineTransform{}; }
  // this, then `t` after it.
  AffineTransform concat(const AffineTransform& t) const {
    // Applying the result equals applying this first and then t:
    // translation(10,0).concat(scale(2,2)) has tx 20 and maps (1,0) to (22,0).
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  AffineTransform inverted() const {
    double det = a * d - b * c;
    // A singular transform (determinant zero, as scale(0,1)) has no inverse and comes back
    // unchanged.
    if (det == 0) return *this;
    AffineTransform r{d / det, -b / det, -c / det, a / det, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
  // Lengths of the transformed axis vectors, so a mirror such as scale(-1,1) still reports xScale
  // 1.
  double xScale() const { return std::sqrt(a * a + b * b); }
  double yScale() const { return std::sqrt(c * c + d * d); }
  double angle() const { return std::atan2(b, a); }
};

// Numbers as the platform printed them: 30.0 -> "30", 29.5 -> "29.5".
std::string formatNumber(double v);
std::string toString(const Rect& r);   // "(x,y,w,h)"
std::string toString(const Point& p);  // "(x,y)"
std::string toString(const Size& s);   // "(w,h)"
std::string toString(const EdgeInsets& e);

// Bar heights of the platform.
inline constexpr double kStatusBarHeight = 20;
inline constexpr double kNavigationBarHeight = 44;
inline constexpr double kTabBarHeight = 49;

// The main screen, read from the device profile each time it is asked.
struct Screen {
  static Rect bounds();
  static double scale();
};

}  // namespace ql::ui
