/*
 * Builds array and dictionary values by moving the given containers in and setting the matching
 * kind.
 */
#include "statistics/ROVAEModel.h"

namespace ql {

ROVAEValue ROVAEValue::array(Array items) {
  ROVAEValue v;
  v.kind_ = Kind::Array;
  v.array_ = std::move(items);
  return v;
}

ROVAEValue ROVAEValue::dictionary(Dictionary entries) {
  ROVAEValue v;
  v.kind_ = Kind::Dictionary;
  v.dictionary_ = std::move(entries);
  return v;
}

}  // namespace ql
