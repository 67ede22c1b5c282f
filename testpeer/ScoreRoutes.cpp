/*
 * Serves the score composer's fixed exam lists and checks the composer's send request against
 * them. The exam list goes only to accounts whose ownerType is "2". The send route answers success
 * at once for its query-signed variant. Only the body-signed variant, recognised by a query
 * holding nothing but "securyKey", is checked for the teacher and for a known exam, class and
 * subjects. The lists are function-local statics built on first use.
 */
#include "testpeer/ScoreRoutes.h"

#include <string>

#include "platform/Json.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// Two big exams whose classes share the subject name "语文" under different ids, and one quiz.
Json subjects(std::initializer_list<std::pair<const char*, const char*>> list) {
  // Builds the subject entries of one class in the given order.
  Json out = Json::array();
  for (const auto& [id, name] : list) out.push_back({{"subjectId", id}, {"subjectName", name}});
  return out;
}

const Json& bigExams() {
  static const Json exams =
      Json::array({{{"examId", "e1"},
                    {"examName", "期中考试"},
                    {"objectClassList",
                     {{{"classId", "30101"},
                       {"className", "三年级(1)班"},
                       {"objectSubjectList", subjects({{"s1", "语文"}, {"s2", "数学"}})}},
                      {{"classId", "30102"},
                       {"className", "三年级(2)班"},
                       {"objectSubjectList", subjects({{"s1", "语文"}})}}}}},
                   {{"examId", "e2"},
                    {"examName", "期末考试"},
                    {"objectClassList",
                     {{{"classId", "30101"},
                       {"className", "三年级(1)班"},
                       {"objectSubjectList", subjects({{"s21", "语文"}})}}}}}});
  return exams;
}

const Json& quizzes() {
  static const Json list = Json::array({{{"examId", "q1"},
                                         {"examName", "第三单元测验"},
                                         {"classId", "30101"},
                                         {"className", "三年级(1)班"},
                                         {"subjectId", "s1"},
                                         {"subjectName", "语文"}}});
  return list;
}

// Splits on ';' and always returns at least one piece: "" gives one empty piece, "s1;s2" gives
// "s1" and "s2", and "s1;" gives "s1" and "".
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find(';', start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Whether the body names a known exam, and for a big exam a class of it and its subjects.
bool knownChoice(const Request& r) {
  const std::string examId = r.param("examId").value_or("");
  for (const auto& q : quizzes())
    if (q.value("examId", "") == examId) return !r.param("classId") && !r.param("subjectIdsStr");
  for (const auto& e : bigExams()) {
    if (e.value("examId", "") != examId) continue;
    for (const auto& c : e["objectClassList"]) {
      if (c.value("classId", "") != r.param("classId").value_or("")) continue;
      // Every listed subject must belong to the chosen class: e1 with class 30102 and "s1;s2"
      // fails on "s2", and e2 with class 30101 and "s1" fails because that class lists only "s21".
      // A missing subject list splits to one empty id, which none of these subjects has.
      for (const auto& id : split(r.param("subjectIdsStr").value_or(""))) {
        bool found = false;
        for (const auto& s : c["objectSubjectList"])
          found = found || s.value("subjectId", "") == id;
        if (!found) return false;
      }
      return true;
    }
  }
  // Reached for an unknown exam id or for a class the exam does not list.
  return false;
}

}  // namespace

void installScoreRoutes(HttpServer& app, const DemoSchool& school) {
  // The handlers capture this copy rather than a reference to the caller's school.
  const DemoSchool self = school;
  app.route("POST", "/message/getExamNameClassSubjectListIOS.htm", [self](const Request& r) {
    auto user = self.user(r.param("accountId").value_or(""));
    if (!user || user->value("ownerType", "") != "2") return Reply::failure("没有权限");
    return Reply::success({{"objectExamList", bigExams()}, {"objectQuizList", quizzes()}});
  });
  // The send task signs its query without "platformType"; the composer signs its body alone.
  app.setSignature("POST", "/message/sendScoreIOS.htm", SignatureRule::without({"platformType"}));
  app.route("POST", "/message/sendScoreIOS.htm", [self](const Request& r) {
    // Exactly one query pair, named "securyKey", marks the body-signed request; any other query
    // shape belongs to the send task and gets the plain success reply.
    const bool bodyVariant = r.query.size() == 1 && r.query.front().first == "securyKey";
    if (!bodyVariant) return Reply::success({{"message", "发送成功"}});
    auto user = self.user(r.param("accountId").value_or(""));
    if (!user || user->value("ownerType", "") != "2") return Reply::failure("没有权限");
    if (!knownChoice(r)) return Reply::failure("考试信息有误");
    return Reply::success({{"message", "发送成功"}});
  });
}

}  // namespace ql::peer
