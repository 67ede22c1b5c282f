/*
 * Writes an array as JSON text, either compact with object keys sorted or pretty-printed in
 * insertion order. The compact form goes through a copy in nlohmann::json, whose objects keep keys
 * sorted, so dump emits them in ascending order at every depth. Both writers catch the library's
 * exception, which dump throws on text that is not valid UTF-8, and give none.
 */
#include "statistics/ROVAEArrayToJson.h"

#include <nlohmann/json.hpp>

namespace ql {
namespace {

// ql::Json keeps insertion order; nlohmann::json keeps its objects sorted by key.
nlohmann::json sorted(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      nlohmann::json out = nlohmann::json::object();
      for (const auto& [k, v] : value.items()) out[k] = sorted(v);
      return out;
    }
    case Json::value_t::array: {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& v : value) out.push_back(sorted(v));
      return out;
    }
    case Json::value_t::string:
      return value.get_ref<const std::string&>();
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
      return value.get<int64_t>();
    case Json::value_t::number_unsigned:
      return value.get<uint64_t>();
    case Json::value_t::number_float:
      return value.get<double>();
    default:
      // Null, and any other kind the value can hold, is written as null.
      return nullptr;
  }
}

}  // namespace

std::optional<std::string> ROVAEArrayToJson::compactSortedText(const Json& value) {
  try {
    return sorted(value).dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> ROVAEArrayToJson::prettyText(const Json& value) {
  try {
    return value.dump(2);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// Anything but an array, an object included, gives none.
std::optional<std::string> ROVAEArrayToJson::rovae_toJSONString(const Json& array) {
  if (!array.is_array()) return std::nullopt;
  return compactSortedText(array);
}

std::optional<std::string> ROVAEArrayToJson::rovae_toReadableJSONString(const Json& array) {
  if (!array.is_array()) return std::nullopt;
  return prettyText(array);
}

// Gives the pretty text, the same as the readable form.
std::optional<std::string> ROVAEArrayToJson::rovae_toJSONData(const Json& array) {
  return rovae_toReadableJSONString(array);
}

}  // namespace ql
