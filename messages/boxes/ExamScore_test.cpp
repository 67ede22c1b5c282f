/*
 * Checks readExamScores on raw replies and examScoreColumns on single records, case by case.
 */
#include "messages/boxes/ExamScore.h"

#include <gtest/gtest.h>

#include "platform/Json.h"

namespace ql {
namespace {

// Builds one exam entry. A null objects leaves objectList out entirely, which is not the same as
// an empty array.
Json exam(const char* id, const char* name, Json objects) {
  Json e = {{"examId", id}, {"examName", name}};
  if (!objects.is_null()) e["objectList"] = std::move(objects);
  return e;
}

TEST(ExamScoreTest, TheReplyGivesTheExamsInOrderWithTheirNamesAndRecords) {
  const Json scores =
      Json::array({{{"subjectName", "语文"}, {"score", "-"}, {"examId", "x"}},
                   {{"subjectName", "数学"}, {"score", 30.0}, {"avgScore", 29.9}},
                   {{"subjectName", nullptr}, {"score", 95}, {"avgScore", nullptr}}});
  const Json list = Json::array({exam("e9", "期末", scores),
                                 exam("e2", "期中", Json::array()),
                                 exam("e5", "月考", nullptr),
                                 {{"examName", "无编号"}}});
  const struct {
    const char* what;
    bool ok;
    Json reply;
    bool accepted;
    std::vector<std::string> ids;
  } cases[] = {
      {"success 1", true, {{"success", "1"}, {"resultList", list}}, true, {"e9", "e2", "e5"}},
      {"error 0", true, {{"error", "0"}, {"resultList", list}}, true, {"e9", "e2", "e5"}},
      {"no list", true, {{"success", "1"}}, true, {}},
      {"list of the wrong type", true, {{"success", "1"}, {"resultList", "x"}}, false, {}},
      {"success 0", true, {{"success", "0"}, {"resultList", list}}, false, {}},
      {"number 1", true, {{"success", 1}, {"resultList", list}}, false, {}},
      {"transport failed", false, {{"success", "1"}, {"resultList", list}}, false, {}},
  };
  // A reply is accepted only when the transport succeeded and success is the string "1" or error
  // is the string "0"; the number 1 is refused. A missing resultList is an accepted empty page,
  // while a resultList that is not a list is a refusal. Exams without an examId are skipped, so
  // three of the four come back, in order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto page = readExamScores(c.ok, c.reply);
    EXPECT_EQ(page.accepted, c.accepted);
    EXPECT_EQ(page.examIds, c.ids);
    if (c.ids.empty()) continue;
    EXPECT_EQ(page.examNames.at("e9"), "期末");
    EXPECT_EQ(page.examNames.at("e2"), "期中");
    EXPECT_TRUE(page.scores.at("e2").empty());  // an empty list: the heads and no line
    EXPECT_FALSE(page.scores.contains("e5"));   // no list at all
    const auto& records = page.scores.at("e9");
    ASSERT_EQ(records.size(), 3u);
    // A record's own examId is never taken from objectList, even when present.
    for (const auto& r : records) EXPECT_FALSE(r.examId);
    EXPECT_EQ(records[0].score, "-");
    EXPECT_FALSE(records[0].avgScore);
    // Numeric scores read as their shortest text, so 30.0 becomes "30", and nulls become absent.
    EXPECT_EQ(records[1].score, "30");
    EXPECT_EQ(records[1].avgScore, "29.9");
    EXPECT_FALSE(records[2].subjectName);
    EXPECT_EQ(records[2].score, "95");
    EXPECT_FALSE(records[2].avgScore);
  }
}

TEST(ExamScoreTest, TheRowColumns) {
  const struct {
    ExamScore score;
    ExamScoreColumns columns;
  } cases[] = {
      {{std::nullopt, "语文", "-", "85.5"}, {"  语文", "  -", "85.5"}},
      {{std::nullopt, "数学", "95", std::nullopt}, {"  数学", "95", ""}},
      {{std::nullopt, std::nullopt, "- ", "-"}, {"  ", "- ", "-"}},
      {{}, {"  ", "", ""}},
  };
  // Subjects get a two-space prefix, with nothing after it when absent. Only a score of exactly
  // "-" is prefixed too, and an absent average is an empty string.
  for (const auto& c : cases) {
    const auto got = examScoreColumns(c.score);
    EXPECT_EQ(got.subject, c.columns.subject);
    EXPECT_EQ(got.score, c.columns.score);
    EXPECT_EQ(got.average, c.columns.average);
  }
}

}  // namespace
}  // namespace ql
