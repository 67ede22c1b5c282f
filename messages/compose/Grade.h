#pragma once
// One grade of a school, as the school administrator's class-notice list names it.
#include <string>

namespace ql {

struct Grade {
  std::string schoolId;  // left empty by the grade list
  std::string gradeId;
  std::string gradeName;
};

}  // namespace ql
