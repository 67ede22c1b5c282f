/*
 * Registers the teacher-only message recipient routes and the feedback form, all answered from one
 * copy of the school data taken at install time. Each recipient route first finds the account
 * named by the "accountId" parameter and refuses any account whose user ownerType is not "2". The
 * lists are then built from the account's courses together with the school's grades,
 * "classParents" and "subjectIds".
 */
#include "testpeer/RecipientRoutes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// Searches "accounts" in order by user.accountId and returns null when nothing matches, which
// isTeacher treats as not a teacher.
const Json* accountOf(const Json& data, const std::string& accountId) {
  for (const auto& a : data["accounts"]) {
    if (a["user"].value("accountId", "") == accountId) return &a;
  }
  return nullptr;
}

// Returns the name of the class with this id in any grade, or empty when no grade has it.
std::string classNameOf(const Json& data, const std::string& classId) {
  for (const auto& g : data["grades"]) {
    for (const auto& c : g["classes"]) {
      if (c.value("classId", "") == classId) return c.value("className", "");
    }
  }
  return {};
}

bool isTeacher(const Json* account) {
  return account && (*account)["user"].value("ownerType", "") == "2";
}

}  // namespace

void installRecipientRoutes(HttpServer& app, const DemoSchool& school) {
  const Json data = school.data();

  app.route("POST", "/message/getColleagueList.htm", [data](const Request& r) {
    if (!isTeacher(accountOf(data, r.param("accountId").value_or("")))) {
      return Reply::failure("没有权限");
    }
    return Reply::success({{"objectGroupList", data.value("colleagueGroups", Json::array())}});
  });

  // The parents of every class the teacher teaches, in course order.
  app.route("POST", "/message/getReceiverList2.htm", [data](const Request& r) {
    const Json* account = accountOf(data, r.param("accountId").value_or(""));
    if (!isTeacher(account)) return Reply::failure("没有权限");
    Json classes = Json::array();
    std::vector<std::string> seen;
    for (const auto& c : account->value("courses", Json::array())) {
      const std::string id = c.value("classId", "");
      // A class reached again through another course is skipped, so each class appears once, at
      // the place of its first course.
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
      classes.push_back({{"className", classNameOf(data, id)},
                         {"objectParentUserList", data["classParents"].value(id, Json::array())}});
    }
    return Reply::success({{"objectClassList", classes}});
  });

  // The subjects the teacher teaches, each with its classes.
  app.route("POST", "/message/getSubjectClassList2.htm", [data](const Request& r) {
    const Json* account = accountOf(data, r.param("accountId").value_or(""));
    if (!isTeacher(account)) return Reply::failure("没有权限");
    Json subjects = Json::array();
    for (const auto& c : account->value("courses", Json::array())) {
      const std::string name = c.value("course", "");
      // A course name missing from "subjectIds" gives id "", so all such courses share one subject
      // entry with an empty id.
      const std::string id = data["subjectIds"].value(name, "");
      Json* subject = nullptr;
      for (auto& s : subjects) {
        if (s["subjectId"] == id) subject = &s;
      }
      if (!subject) {
        subjects.push_back(
            {{"subjectId", id}, {"subjectName", name}, {"objectClassList", Json::array()}});
        // The pointer into subjects is used before the array grows again, so it stays valid.
        subject = &subjects.back();
      }
      const std::string classId = c.value("classId", "");
      (*subject)["objectClassList"].push_back(
          {{"classId", classId}, {"className", classNameOf(data, classId)}});
    }
    return Reply::success({{"objectList", subjects}});
  });

  app.route("POST", "/system/addAdvice.htm", [](const Request& r) {
    // Only an empty or missing "content" is refused; the text itself is not kept.
    if (r.param("content").value_or("").empty()) return Reply::failure("内容不能为空");
    return Reply::success({{"message", "感谢您的反馈"}});
  });
}

}  // namespace ql::peer
