#pragma once
// The dictionary type of the whole system: keeps member order as written, like the wire does.
#include <nlohmann/json.hpp>

namespace ql {
using Json = nlohmann::ordered_json;
}  // namespace ql
