#pragma once
// Models to plain dictionaries: one entry per property of the model's own class, nested models
// and containers converted depth-first into new containers. The input is never changed.
#include "platform/JsonFwd.h"
#include "statistics/ROVAEModel.h"

namespace ql {

class ROVAEModelToDictionary {
 public:
  // Texts and numbers stay, no value gives null, containers go through rovae_idFromObject, any
  // nested model becomes its own dictionary.
  static Json rovae_dictionaryFromModel(const ROVAEModel& model);
  // A non-empty array or dictionary gives a converted copy, an empty one is returned as it is;
  // anything else (a scalar, no value, or a model given directly) gives null.
  static Json rovae_idFromObject(const ROVAEValue& value);
};

}  // namespace ql
