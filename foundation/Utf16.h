#pragma once
// Text as the phone platform counts it: UTF-16 code units over our UTF-8 strings. Lengths,
// indexes and cuts are in units; a cut never splits a surrogate pair or a UTF-8 sequence.
#include <string>
#include <string_view>

namespace ql {

class Utf16 {
 public:
  // Invalid UTF-8 sequences become U+FFFD.
  static std::u16string fromUtf8(std::string_view text);
  // A lone surrogate unit is dropped.
  static std::string toUtf8(std::u16string_view units);
  static size_t length(std::string_view text);
  // The first `count` units; a pair that the cut would split is left out whole.
  static std::string prefix(std::string_view text, size_t count);
  static bool isValidUtf8(std::string_view bytes);
  // Literal comparison by UTF-16 units: case-sensitive, no locale.
  static int compare(std::string_view a, std::string_view b);
};

}  // namespace ql
