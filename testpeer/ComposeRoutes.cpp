/*
 * Answers the demo school's notice-composing endpoints. The send routes all give one fixed
 * success, with signature rules widened where the client signs fewer fields. Two lookups work out
 * from the school's data which classes an account may write to. Both refuse an account that is
 * unknown or lacks the needed role. The class lookup gathers a teacher's classes through
 * teacherClasses and resolves each one with classEntry.
 */
#include "testpeer/ComposeRoutes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// Class id -> its entry, over every grade.
Json classEntry(const Json& data, const std::string& classId) {
  // Searches the grades in order and returns the first class with the id, or null when none has
  // it.
  for (const auto& g : data["grades"]) {
    for (const auto& c : g["classes"]) {
      if (c.value("classId", "") == classId) return c;
    }
  }
  return nullptr;
}

// The classes a teacher may write a notice to: the taught and charged classes, and the whole
// grade for a grade-charge teacher.
Json teacherClasses(const Json& data, const Json& user, bool gradeCharge) {
  std::vector<std::string> ids;
  // Skips empty ids and keeps first-seen order without duplicates, so a charged class that is also
  // taught appears once.
  auto add = [&ids](const std::string& id) {
    if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (const auto& a : data["accounts"]) {
    // Every account entry with this account id contributes its courses, so courses spread over
    // several entries are merged.
    if (a["user"].value("accountId", "") != user.value("accountId", "")) continue;
    for (const auto& c : a.value("courses", Json::array())) add(c.value("classId", ""));
  }
  add(user.value("chargeClassId", ""));
  if (gradeCharge) {
    for (const auto& g : data["grades"]) {
      if (g.value("gradeId", "") != user.value("gradeId", "")) continue;
      for (const auto& c : g["classes"]) add(c.value("classId", ""));
    }
  }
  Json out = Json::array();
  for (const auto& id : ids) {
    Json c = classEntry(data, id);
    // Ids with no class entry are dropped here.
    if (c.is_object()) out.push_back(c);
  }
  return out;
}

}  // namespace

void installComposeRoutes(HttpServer& app, const DemoSchool& school) {
  // A copy owned by the route lambdas, so they don't rely on the caller's school staying alive.
  const DemoSchool self = school;
  const Reply sent = Reply::success({{"message", "发送成功"}});
  for (const char* path : {"/message/sendColleagueMessage.htm", "/message/sendDailyPerformance.htm",
                           "/message/sendClassNotice.htm", "/message/sendHomework.htm"}) {
    app.reply("POST", path, sent);
  }
  // "platformType" travels outside the signed set of the score request.
  app.setSignature("POST", "/message/sendScoreIOS.htm", SignatureRule::without({"platformType"}));
  app.reply("POST", "/message/sendScoreIOS.htm", sent);
  // The homework upload is signed over the account id alone.
  app.setSignature("POST", "/message/sendMultiHomework.htm", SignatureRule::over({"accountId"}));
  app.reply("POST", "/message/sendMultiHomework.htm", sent);
  // The voice homework's field naming its part is added after signing.
  app.setSignature("POST", "/message/sendVoiceHomework.htm",
                   SignatureRule::without({"uploadName"}));
  app.reply("POST", "/message/sendVoiceHomework.htm", sent);
  app.reply("POST", "/message/updateReceivingReadFlag.htm", Reply::success());

  app.route("POST", "/message/getSchoolAdminGradeList.htm", [self](const Request& r) {
    auto user = self.user(r.param("accountId").value_or(""));
    // Only an account whose isSchoolAdmin is the string "true" gets the grade list, and each grade
    // comes with all its classes.
    if (!user || user->value("isSchoolAdmin", "") != "true") return Reply::failure("没有权限");
    Json grades = Json::array();
    for (const auto& g : self.data()["grades"]) {
      grades.push_back({{"gradeId", g["gradeId"]},
                        {"gradeName", g["gradeName"]},
                        {"objectClassList", g["classes"]}});
    }
    return Reply::success({{"objectGradeList", grades}});
  });
  app.route("POST", "/message/getClassListByTeaType.htm", [self](const Request& r) {
    auto user = self.user(r.param("accountId").value_or(""));
    // Only ownerType "2" accounts get classes; a missing isGradeChargeTeacherStr counts as false.
    if (!user || user->value("ownerType", "") != "2") return Reply::failure("没有权限");
    const bool gradeCharge = r.param("isGradeChargeTeacherStr") == "true";
    return Reply::success({{"objectClassList", teacherClasses(self.data(), *user, gradeCharge)}});
  });
}

}  // namespace ql::peer
