#pragma once
// One school found by the school search.
#include <optional>
#include <string>

namespace ql {

struct School {
  std::optional<std::string> schoolId;
  std::optional<std::string> regionId;  // no reply fills it
  std::optional<std::string> name;      // "schoolName"
};

}  // namespace ql
