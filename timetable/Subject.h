#pragma once
// A subject that may fill a timetable slot (and that the score composer offers): its id, sent when
// it is chosen, and its name, shown and compared with a slot's current subject.
#include <optional>
#include <string>

namespace ql {

struct Subject {
  std::optional<std::string> subjectId;
  std::optional<std::string> name;
};

}  // namespace ql
