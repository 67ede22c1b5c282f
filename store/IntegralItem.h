#pragma once
// A points record of a user: points gained or spent, with the reason and the reported total.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ql {

struct IntegralItem {
  std::optional<std::string> userId;
  std::optional<std::chrono::system_clock::time_point> creationTime;
  std::optional<std::string> reason;
  int32_t type = 0;
  std::optional<std::string> score;
  std::optional<std::string> totalScore;
};

}  // namespace ql
