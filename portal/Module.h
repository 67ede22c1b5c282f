#pragma once
// A module of the portal: its six-digit id (the tile's picture is named by it) and its name.
#include <string>
#include <vector>

namespace ql {

struct Module {
  std::string moduleId;
  std::string name;

  // The catalogue of the fourteen tools, a fresh list on each call (partner names come from the
  // configuration).
  static std::vector<Module> getAllModules();
};

}  // namespace ql
