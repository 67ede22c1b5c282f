#pragma once
// A province or a city. The province is built by the client from its configured code, never read
// from a reply.
#include <optional>
#include <string>

namespace ql {

struct Region {
  std::optional<std::string> regionId;
  std::optional<std::string> name;
};

}  // namespace ql
