/*
 * Converts models and generic values to JSON depth-first. rovae_dictionaryFromModel maps each own
 * property through convertElement, which keeps scalars, sends nested models back into
 * rovae_dictionaryFromModel, and sends containers to rovae_idFromObject or convertJsonContainer.
 * Those two call convertElement on each member, so the three functions recurse into one another
 * and nesting depth sets stack depth.
 */
#include "statistics/ROVAEModelToDictionary.h"

namespace ql {
namespace {

Json convertElement(const ROVAEValue& value);

Json convertJsonContainer(const Json& json) {
  // An empty container is returned as it is, without building a new one.
  if (json.empty()) return json;
  if (json.is_array()) {
    Json out = Json::array();
    for (const auto& v : json) out.push_back(convertElement(ROVAEValue(v)));
    return out;
  }
  Json out = Json::object();
  for (const auto& [k, v] : json.items()) out[k] = convertElement(ROVAEValue(v));
  return out;
}

// One member of a container or a property: scalars stay, containers and models are converted.
Json convertElement(const ROVAEValue& value) {
  switch (value.kind()) {
    case ROVAEValue::Kind::None:
      return nullptr;
    case ROVAEValue::Kind::Json:
      // Only structured JSON is rebuilt; scalars and JSON null come back unchanged.
      if (value.json().is_structured()) return convertJsonContainer(value.json());
      return value.json();
    case ROVAEValue::Kind::Model:
      return ROVAEModelToDictionary::rovae_dictionaryFromModel(*value.model());
    case ROVAEValue::Kind::Array:
    case ROVAEValue::Kind::Dictionary:
      return ROVAEModelToDictionary::rovae_idFromObject(value);
  }
  return nullptr;
}

}  // namespace

Json ROVAEModelToDictionary::rovae_dictionaryFromModel(const ROVAEModel& model) {
  Json out = Json::object();
  for (const auto& [name, value] : model.rovae_ownProperties()) out[name] = convertElement(value);
  return out;
}

Json ROVAEModelToDictionary::rovae_idFromObject(const ROVAEValue& value) {
  switch (value.kind()) {
    case ROVAEValue::Kind::Json:
      if (value.json().is_structured()) return convertJsonContainer(value.json());
      // Given directly, a scalar gives null, unlike inside a container, where convertElement keeps
      // it.
      return nullptr;
    case ROVAEValue::Kind::Array: {
      Json out = Json::array();
      for (const auto& item : value.items()) out.push_back(convertElement(item));
      return out;
    }
    case ROVAEValue::Kind::Dictionary: {
      Json out = Json::object();
      for (const auto& [k, v] : value.entries()) out[k] = convertElement(v);
      return out;
    }
    case ROVAEValue::Kind::None:
    case ROVAEValue::Kind::Model:
      break;
  }
  return nullptr;
}

}  // namespace ql
