/*
 * Turns the score query's reply into per-exam result lists keyed by exam id, and formats one
 * result into the three column texts the exam card shows.
 */
#include "messages/boxes/ExamScore.h"

#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "messages/boxes/ReplyList.h"
#include "platform/Json.h"

namespace ql {

ExamScore ExamScore::fromObject(const Json& object) {
  ExamScore s;
  s.subjectName = StringUtils::memberText(object, "subjectName");
  s.score = StringUtils::memberText(object, "score");
  s.avgScore = StringUtils::memberText(object, "avgScore");
  return s;
}

ExamScoreColumns examScoreColumns(const ExamScore& score) {
  const std::string value = score.score.value_or("");
  // Only a score of exactly "-" gets the two-space lead the subject has; any other score,
  // including an empty one for a missing value, is shown as it is.
  return {"  " + score.subjectName.value_or(""), value == "-" ? "  -" : value,
          score.avgScore.value_or("")};
}

ExamScorePage readExamScores(bool ok, const std::optional<Json>& reply) {
  ExamScorePage page;
  // The reply must pass one of the two acceptance checks, otherwise the page stays not accepted
  // and empty.
  if (!ServerReply::acceptedAsText(ok, reply) && !ServerReply::acceptedByError(ok, reply))
    return page;
  const auto list = replyList(*reply, "resultList");
  // An unset outer result means there is no acceptable resultList. An unset inner one still counts
  // as accepted, but with no exams.
  if (!list) return page;
  page.accepted = true;
  if (!*list) return page;
  for (const auto& exam : **list) {
    if (!exam.is_object()) continue;
    const std::string id = StringUtils::memberText(exam, "examId").value_or("");
    if (id.empty()) continue;
    page.examIds.push_back(id);
    page.examNames[id] = StringUtils::memberText(exam, "examName").value_or("");
    auto objects = exam.find("objectList");
    if (objects == exam.end() || !objects->is_array()) continue;
    // The lists are keyed by id, so a repeated exam id clears and replaces the earlier result list
    // while the id is listed twice in examIds.
    auto& scores = page.scores[id];
    scores.clear();
    for (const auto& o : *objects)
      if (o.is_object()) scores.push_back(ExamScore::fromObject(o));
  }
  return page;
}

}  // namespace ql
