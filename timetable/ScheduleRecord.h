#pragma once
// One attendance check-in: its time as the server wrote it and its result (1 clocked in, 0 not).
// The result is kept only when the reply holds a JSON number; anything else leaves it absent.
#include <optional>
#include <string>

namespace ql {

struct ScheduleRecord {
  std::optional<std::string> recordTime;
  std::optional<double> result;
};

}  // namespace ql
