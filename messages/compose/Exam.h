#pragma once
// One exam of the score composer: a big exam ("大考", with its classes and their subjects kept
// beside it) or a quiz ("小测验", which carries its one class and one subject itself).
#include <cstdint>
#include <string>

namespace ql {

struct Exam {
  static constexpr int32_t kBigExam = 1;
  static constexpr int32_t kQuiz = 2;

  std::string examId;
  std::string examName;
  std::string classId;  // quiz only
  std::string className;
  std::string subjectId;  // quiz only
  std::string subjectName;
  int32_t examType = 0;
};

}  // namespace ql
