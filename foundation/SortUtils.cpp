/*
 * Sorts a JSON array of objects in place by one member, stably, with a fixed rank order across
 * value types.
 */
#include "foundation/SortUtils.h"

#include <algorithm>

#include "foundation/Utf16.h"
#include "platform/Json.h"

namespace ql {
namespace {

// Rank 0 takes null, a missing member, objects and arrays; booleans rank with numbers.
int rank(const Json& v) {
  if (v.is_number() || v.is_boolean()) return 1;
  if (v.is_string()) return 2;
  return 0;
}

int compareValues(const Json& a, const Json& b) {
  int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 1) {
    // true becomes 1.0, so {"k": true} sorts level with {"k": 1}.
    double x = a.is_boolean() ? a.get<bool>() : a.get<double>();
    double y = b.is_boolean() ? b.get<bool>() : b.get<double>();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (ra == 2)
    return Utf16::compare(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
  return 0;
}

const Json& valueOf(const Json& element, const std::string& key) {
  // A static null, so a missing member can be returned by reference.
  static const Json kNull;
  if (!element.is_object()) return kNull;
  auto it = element.find(key);
  return it == element.end() ? kNull : *it;
}

}  // namespace

void SortUtils::sortByDescriptor(Json& list, const std::string& descriptor, bool ascending) {
  if (!list.is_array()) return;
  // Stable: equal keys keep their input order.
  std::stable_sort(list.begin(), list.end(), [&](const Json& a, const Json& b) {
    int c = compareValues(valueOf(a, descriptor), valueOf(b, descriptor));
    // Descending flips ranks too: texts first, absent last. Ascending [{k:2},{k:"a"},{},{k:true}]
    // gives {}, true, 2, "a".
    return ascending ? c < 0 : c > 0;
  });
}

}  // namespace ql
