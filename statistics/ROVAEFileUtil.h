#pragma once
// Keeps small values of the component in the key-value settings instead of files. Offered to the
// app; the queue itself uses its own file.
#include <optional>
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

class ROVAEFileUtil {
 public:
  // Stores the value under the key and flushes the settings at once.
  static void saveContentWithModel(const Json& model, const std::string& key);
  static std::optional<Json> getModelWithKey(const std::string& key);
  static void removeModelWithKey(const std::string& key);
};

}  // namespace ql
