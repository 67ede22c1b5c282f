#pragma once
// One subject's result in one exam, as the score query shows it, and the reading of the score
// query's reply. Texts as the server sent them (numbers in their text form); a member that is
// missing or null leaves its field unset. `examId` is never set: the query keys its lists by the
// exam's id itself.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"

namespace ql {

struct ExamScore {
  std::optional<std::string> examId;
  std::optional<std::string> subjectName;
  std::optional<std::string> score;
  std::optional<std::string> avgScore;

  // One score object ("subjectName", "score", "avgScore").
  static ExamScore fromObject(const Json& object);
};

// The three columns of one result row: "  " + subject, the score ("  -" for exactly "-") and the
// class average.
struct ExamScoreColumns {
  std::string subject, score, average;
};
ExamScoreColumns examScoreColumns(const ExamScore& score);

// A read score-query reply: the exams in the server's order, each exam's name and its results.
struct ExamScorePage {
  // "success" "1" or "error" "0", and a "resultList" that is an array when there is one.
  bool accepted = false;
  std::vector<std::string> examIds;
  std::map<std::string, std::string> examNames;
  std::map<std::string, std::vector<ExamScore>> scores;
};
// An exam without an id is skipped (it could not be keyed nor paged after); an exam without an
// "objectList" array has no result list, an empty one an empty list.
ExamScorePage readExamScores(bool ok, const std::optional<Json>& reply);

}  // namespace ql
