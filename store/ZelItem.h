#pragma once
// A learning-partner chance reported for a user on a UTC day.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ql {

struct ZelItem {
  std::optional<std::string> uuid;
  std::optional<std::string> userId;
  std::optional<int64_t> type;  // kept as given; the home page writes 1
  std::optional<std::chrono::system_clock::time_point> creationTime;
};

}  // namespace ql
