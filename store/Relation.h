#pragma once
// A parent's relation to the student: a relation code as the user record's `relation` holds it,
// and its name.
#include <optional>
#include <string>

namespace ql {

struct Relation {
  std::optional<std::string> value;
  std::optional<std::string> description;
};

}  // namespace ql
