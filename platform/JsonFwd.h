#pragma once
// Names the system's dictionary type without its definition: for headers that only pass `Json`
// by reference or declare functions that take or return it. Sources that build, read or copy a
// `Json` include "platform/Json.h".
#include <nlohmann/json_fwd.hpp>

namespace ql {
using Json = nlohmann::ordered_json;
}  // namespace ql
