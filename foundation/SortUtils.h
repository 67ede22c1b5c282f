#pragma once
// Sorting a list of dictionaries in place by the value under one key.
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

class SortUtils {
 public:
  // Stable. Numbers compare numerically, texts by UTF-16 units; absent values sort first, then
  // numbers, then texts. A value that is not a list is left alone.
  static void sortByDescriptor(Json& list, const std::string& descriptor, bool ascending);
};

}  // namespace ql
