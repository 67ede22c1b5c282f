#pragma once
// One package of the service, from a tariff list or the subscription query. Unset texts read as "".
#include <cstdint>
#include <optional>
#include <string>

namespace ql {

struct Service {
  std::optional<int64_t> serviceId;        // "id"; nothing reads it
  std::optional<std::string> serviceCode;  // "serviceCode", read by the order form's list only
  std::optional<std::string> serviceName;  // "name" of a tariff-list item
  std::optional<std::string> name;         // "name" of a subscribed package
  std::optional<std::string> registerCode;
  // Tariff lists: the number with "元/月"; the subscription query: the text as sent.
  std::optional<std::string> price;
};

}  // namespace ql
