#pragma once
// Large, middle and small variants of an image link: the one character after the last "/"
// names the variant (".../s123.jpg" -> ".../l123.jpg").
#include <string>

namespace ql {

class AccessUtil {
 public:
  // The link unchanged when it has no "/" or ends with one.
  static std::string getImageUrl(const std::string& link, const std::string& fileName);
  static std::string getLargeImage(const std::string& link) { return getImageUrl(link, "l"); }
  static std::string getMiddleImage(const std::string& link) { return getImageUrl(link, "m"); }
  static std::string getSmallImage(const std::string& link) { return getImageUrl(link, "s"); }
  // Never true: the test compares three characters with an eight-character text.
  static bool hasSmallSuffix(const std::string& link);
};

}  // namespace ql
