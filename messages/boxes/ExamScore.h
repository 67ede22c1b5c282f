#pragma once
// One subject's result in one exam, as the score query and the score detail show it. Texts as the
// server sent them (numbers in their text form), empty when absent.
#include <string>

namespace ql {

struct ExamScore {
  std::string examId;
  std::string subjectName;
  std::string score;
  std::string avgScore;
};

}  // namespace ql
