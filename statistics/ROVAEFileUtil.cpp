/*
 * Stores, reads and removes JSON values under a key in the platform's standard settings; only
 * saving also synchronizes the settings.
 */
#include "statistics/ROVAEFileUtil.h"

#include "platform/settings/Settings.h"

namespace ql {

void ROVAEFileUtil::saveContentWithModel(const Json& model, const std::string& key) {
  auto& settings = platform::Settings::standard();
  settings.setJson(key, model);
  settings.synchronize();
}

std::optional<Json> ROVAEFileUtil::getModelWithKey(const std::string& key) {
  return platform::Settings::standard().json(key);
}

void ROVAEFileUtil::removeModelWithKey(const std::string& key) {
  platform::Settings::standard().remove(key);
}

}  // namespace ql
