/*
 * Registers four POST address-book routes that all give the same class list, built by book() from
 * the demo school's data for the request's accountId. book finds the caller's account and groups
 * contacts by class. classNameOf supplies display names, parentsOf each class's parents and
 * teacherEntry the teachers. Relative avatar paths pass through iconUrl with the server's base
 * address. Each answer is built anew from the school data on each request, and these functions
 * keep no state of their own.
 */
#include "testpeer/AddressRoutes.h"

#include <string>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

namespace {

// The record keeps pictures as host-relative paths ("/res/head/…"); the server answers them as
// absolute addresses on itself. Empty values and other forms stay as they are.
std::string iconUrl(const std::string& icon, const std::string& base) {
  // With base "B", the icon "/res/head/a.jpg" becomes "B/res/head/a.jpg", while "" or "x.jpg"
  // comes back unchanged.
  return icon.starts_with("/") ? base + icon : icon;
}

std::string classNameOf(const Json& data, const std::string& classId) {
  // When no grade lists the class, the class id itself serves as its name, so an unknown class
  // still shows something.
  for (const auto& grade : data["grades"])
    for (const auto& c : grade["classes"])
      if (c.value("classId", "") == classId) return c.value("className", "");
  return classId;
}

Json parentsOf(const Json& data, const std::string& classId, const std::string& base) {
  Json users = Json::array();
  // A class with no "classParents" entry answers an empty parent list rather than failing.
  auto parents = data["classParents"].find(classId);
  if (parents == data["classParents"].end()) return users;
  // n counts the entries already added, so only the first parent in the list gets isInvited 1 and
  // every later one gets 0.
  int n = 0;
  for (const auto& p : *parents) {
    users.push_back(Json{{"id", p.value("id", "")},
                         {"name", p.value("name", "")},
                         {"phone", p.value("phone", "")},
                         {"headIcon", iconUrl(p.value("headIcon", ""), base)},
                         {"ownerType", 3},
                         {"sex", 0},
                         {"accountId", p.value("id", "")},
                         {"isInvited", n++ == 0 ? 1 : 0}});
  }
  return users;
}

// ownerType defaults to the text "2" when absent. The subject key is added only for a non-empty
// subject, so colleague entries, which are passed "", carry no subject.
Json teacherEntry(const Json& user, const std::string& subject, const std::string& base) {
  Json t{{"id", user.value("id", "")},
         {"name", user.value("name", "")},
         {"phone", user.value("phone", "")},
         {"headIcon", iconUrl(user.value("headIcon", ""), base)},
         {"ownerType", user.value("ownerType", "2")},
         {"sex", 0},
         {"accountId", user.value("accountId", "")}};
  if (!subject.empty()) t["subject"] = subject;
  return t;
}

Json book(const Json& data, const std::string& account, const std::string& base) {
  Json classes = Json::array();
  const Json* me = nullptr;
  // The loop does not stop at a match, so if several accounts share the accountId, the last one is
  // used.
  for (const auto& a : data["accounts"])
    if (a["user"].value("accountId", "") == account) me = &a;
  // An unknown account answers an empty class list, not a failure.
  if (!me) return classes;
  const Json& user = (*me)["user"];
  // Teachers are recognised by ownerType compared as the text "2".
  if (user.value("ownerType", "") == "2") {
    for (const auto& course : me->value("courses", Json::array())) {
      const std::string classId = course.value("classId", "");
      // One class is added per course, so a teacher with two courses in the same class gets that
      // class twice.
      classes.push_back(Json{{"classId", classId},
                             {"className", classNameOf(data, classId)},
                             {"objectUserList", parentsOf(data, classId, base)}});
    }
    Json colleagues = Json::array();
    for (const auto& a : data["accounts"]) {
      const Json& other = a["user"];
      // Colleagues are every other account whose ownerType is "2", leaving out the caller.
      if (other.value("ownerType", "") == "2" && other.value("accountId", "") != account)
        colleagues.push_back(teacherEntry(other, "", base));
    }
    classes.push_back(
        Json{{"classId", "colleagues"}, {"className", "同事"}, {"objectUserList", colleagues}});
    return classes;
  }
  // Any other caller has one class, taken from the user's own classId.
  const std::string classId = user.value("classId", "");
  classes.push_back(Json{{"classId", classId},
                         {"className", classNameOf(data, classId)},
                         {"objectUserList", parentsOf(data, classId, base)}});
  Json teachers = Json::array();
  for (const auto& a : data["accounts"]) {
    // Every account with a course in this class is a teacher here, with one entry per matching
    // course and the course name as the subject.
    for (const auto& course : a.value("courses", Json::array())) {
      if (course.value("classId", "") == classId)
        teachers.push_back(teacherEntry(a["user"], course.value("course", ""), base));
    }
  }
  classes.push_back(
      Json{{"classId", "teachers"}, {"className", "任课教师"}, {"objectUserList", teachers}});
  return classes;
}

}  // namespace

void installAddressRoutes(HttpServer& app, const DemoSchool& school) {
  // Only a pointer is kept, so the school must outlive the server's routes; the same holds for
  // app, captured by reference below.
  const DemoSchool* self = &school;
  for (const char* path :
       {"/address/getAllParentAndColleagueIOS.htm", "/address/getClassmateParentAndTeacherIOS.htm",
        "/address/getCourseTeacher.htm", "/address/getAllTeacherByParent.htm"}) {
    // baseUrl is read on each request, so avatar addresses follow the server's current address.
    app.route("POST", path, [self, &app](const Request& r) {
      return Reply::success(
          {{"message", "ok"},
           {"objectClassList",
            book(self->data(), r.param("accountId").value_or(""), app.baseUrl())}});
    });
  }
}

}  // namespace ql::peer
