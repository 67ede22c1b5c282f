#pragma once
// One lesson of a weekly timetable: its subject, teacher and class, and its slot (day key 1 Sunday,
// 2 Monday ... 7 Saturday; lesson number from 1). The message composers use it as their subject
// record and fill only `courseId` and `courseName`.
#include <optional>
#include <string>

namespace ql {

struct Course {
  std::optional<std::string> courseId;
  std::optional<std::string> courseName;
  std::optional<std::string> teacherName;
  std::optional<std::string> className;
  unsigned dayOfWeek = 0;
  unsigned section = 0;
};

}  // namespace ql
