/*
 * Serves timetables and monthly check-ins from one shared, mutex-guarded JSON state loaded from
 * timetable.json. When parsing fails, the state falls back to an empty skeleton. "weeks" maps a
 * class id to rows of days, each row listing subject names by section, and "teachers" maps a
 * subject name to its teacher's name. Teacher, class and parent views all derive lessons through
 * classLessons. The slot-change route edits the same state in place, so later reads on this peer
 * show the change. Every route takes the lock before touching `data`.
 */
#include "testpeer/TimetableRoutes.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// The timetables as the slot changes leave them, shared by every route of one peer.
struct Timetables {
  // Guards `data`; every route locks it for the whole request.
  std::mutex mutex;
  Json data;
};

// Day keys as the server writes them: the week's rows run Monday (2) to Sunday (1).
int dayKeyOfRow(size_t row) { return row == 6 ? 1 : static_cast<int>(row) + 2; }

// Searches every grade's classes; an unknown id gives an empty name.
std::string className(const DemoSchool& school, const std::string& classId) {
  for (const auto& g : school.data()["grades"]) {
    for (const auto& c : g["classes"]) {
      if (c.value("classId", "") == classId) return c.value("className", "");
    }
  }
  return {};
}

// The lessons of one class, each with its teacher and class.
Json classLessons(const Json& data, const DemoSchool& school, const std::string& classId) {
  Json out = Json::array();
  // A class with no week gives an empty lesson list.
  const auto week = data["weeks"].find(classId);
  if (week == data["weeks"].end()) return out;
  const std::string name = className(school, classId);
  for (size_t row = 0; row < week->size(); ++row) {
    const Json& day = (*week)[row];
    for (size_t lesson = 0; lesson < day.size(); ++lesson) {
      const std::string subject = day[lesson].get<std::string>();
      // An empty subject marks a free slot. Sections are numbered from 1 by position in the day.
      if (subject.empty()) continue;
      out.push_back(Json{{"dayOfweek", dayKeyOfRow(row)},
                         {"section", static_cast<int>(lesson) + 1},
                         {"subjectName", subject},
                         {"teacherName", data["teachers"].value(subject, "")},
                         {"className", name}});
    }
  }
  return out;
}

// A teacher's own lessons across the classes: those the teacher's name teaches.
Json teacherLessons(const Json& data, const DemoSchool& school, const std::string& accountId) {
  Json out = Json::array();
  const auto user = school.user(accountId);
  if (!user) return out;
  const std::string name = user->value("name", "");
  // Lessons are matched by the teacher's display name, so an unknown account, or a name that
  // teaches nothing, yields an empty list.
  for (const auto& [classId, week] : data["weeks"].items()) {
    for (const auto& lesson : classLessons(data, school, classId)) {
      if (lesson.value("teacherName", "") == name) out.push_back(lesson);
    }
  }
  return out;
}

// Returns the class of the first student whose parent list contains the account, or an empty id,
// which then yields an empty timetable.
std::string childClass(const DemoSchool& school, const std::string& accountId) {
  for (const auto& s : school.data()["students"]) {
    for (const auto& parent : s["parentAccountIds"]) {
      if (parent == accountId) return s.value("classId", "");
    }
  }
  return {};
}

// "YYYY-MM-DD" of a day of the current month, by the peer's own clock.
std::string dateInThisMonth(int day) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  // Uses local time through the POSIX localtime_r.
  localtime_r(&now, &tm);
  char text[40];
  // Only the year and month come from the clock. The day is taken as given and is not checked
  // against the month's length.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, day);
  return text;
}

Json monthRecords(const Json& data, const std::string& accountId) {
  Json out = Json::array();
  const auto days = data["attendance"].find(accountId);
  if (days == data["attendance"].end()) return out;
  for (const auto& d : *days) {
    Json records = Json::array();
    for (const auto& r : d["records"]) {
      // Each stored record is a two-element array of time and result.
      records.push_back(Json{{"recordTime", r[0]}, {"result", r[1]}});
    }
    // A day entry with no "day" is dated the 1st.
    out.push_back(Json{{"date", dateInThisMonth(d.value("day", 1))}, {"recordList", records}});
  }
  return out;
}

Reply schedule(const Json& lessons) { return Reply::success({{"objectList", lessons}}); }

}  // namespace

void installTimetableRoutes(HttpServer& app, const DemoSchool& school) {
  auto state = std::make_shared<Timetables>();
  // With exceptions off, a parse failure gives a non-object value, so the check below installs the
  // empty skeleton.
  state->data = Json::parse(DemoSchool::dataFile("timetable.json"), nullptr, false);
  if (!state->data.is_object()) {
    state->data = Json{{"subjects", Json::object()},
                       {"teachers", Json::object()},
                       {"weeks", Json::object()},
                       {"attendance", Json::object()}};
  }
  const DemoSchool self = school;

  app.route("POST", "/courseSchedule/getTeaCurrentWeekCourseSchedule.htm",
            [state, self](const Request& r) {
              std::lock_guard lock(state->mutex);
              return schedule(teacherLessons(state->data, self, r.param("accountId").value_or("")));
            });
  app.route("POST", "/courseSchedule/getClassCurrentWeekCourseSchedule.htm",
            [state, self](const Request& r) {
              std::lock_guard lock(state->mutex);
              return schedule(classLessons(state->data, self, r.param("classId").value_or("")));
            });
  app.route("POST", "/courseSchedule/getParStuCurrentWeekCourseSchedule.htm",
            [state, self](const Request& r) {
              std::lock_guard lock(state->mutex);
              const std::string classId = childClass(self, r.param("accountId").value_or(""));
              return schedule(classLessons(state->data, self, classId));
            });
  app.route("POST", "/courseSchedule/getCourseInfo.htm", [state](const Request& r) {
    std::lock_guard lock(state->mutex);
    // A class with no subjects answers an empty array.
    return Reply::success(
        {{"data", state->data["subjects"].value(r.param("classId").value_or(""), Json::array())}});
  });
  app.route("POST", "/courseSchedule/modifyCourseSchedule.htm", [state](const Request& r) {
    std::lock_guard lock(state->mutex);
    const std::string classId = r.param("classId").value_or("");
    auto week = state->data["weeks"].find(classId);
    if (week == state->data["weeks"].end()) return Reply::failure("班级不存在");
    std::string subject;
    for (const auto& s : state->data["subjects"].value(classId, Json::array())) {
      // Picks the subject whose "id" equals the subjectId parameter; if several match, the last
      // one wins. A missing parameter matches nothing.
      if (s.value("id", "") == r.param("subjectId")) subject = s.value("name", "");
    }
    if (subject.empty()) return Reply::failure("课程不存在");
    int day = 0, section = 0;
    // std::stoi throws on missing or non-numeric text, and that is answered as an unknown slot.
    try {
      day = std::stoi(r.param("dayOfWeek").value_or(""));
      section = std::stoi(r.param("section").value_or(""));
    } catch (const std::exception&) {
      return Reply::failure("课节不存在");
    }
    if (day < 1 || day > 7 || section < 1 || section > 12) return Reply::failure("课节不存在");
    // This is the inverse of the day-key mapping: day 1 (Sunday) goes to row 6, day 2 to row 0,
    // and day 7 to row 5. Missing rows and sections are padded with empty entries, so setting
    // section 3 of an empty day gives ["", "", subject].
    const size_t row = day == 1 ? 6 : static_cast<size_t>(day - 2);
    while (week->size() <= row) week->push_back(Json::array());
    Json& lessons = (*week)[row];
    while (lessons.size() < static_cast<size_t>(section)) lessons.push_back("");
    lessons[static_cast<size_t>(section - 1)] = subject;
    return Reply::success({{"message", "修改成功"}});
  });
  app.route("POST", "/schedule/getParStuCurrentMonthScheduleV2.htm", [state](const Request& r) {
    // An account with no attendance answers an empty list.
    std::lock_guard lock(state->mutex);
    return Reply::success(
        {{"resultList", monthRecords(state->data, r.param("accountId").value_or(""))}});
  });
}

}  // namespace ql::peer
