#pragma once
// A module of the portal: its six-digit id (the tile's picture is named by it) and its name.
#include <string>

namespace ql {

struct Module {
  std::string moduleId;
  std::string name;
};

}  // namespace ql
