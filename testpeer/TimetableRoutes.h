#pragma once
// The application server's timetable and attendance routes: the week's timetable of a teacher, of
// a class and of a parent's child, the subjects of a class, the change of one slot (written into
// the peer's own timetable, so that a reload shows it) and the month's check-ins of a parent's
// child, dated in the current month. Every route is signed over its pairs; the subjects and the
// slot change carry them in the query and in the form body too. Data: data/timetable.json.
namespace ql::peer {
class DemoSchool;
class HttpServer;
void installTimetableRoutes(HttpServer& app, const DemoSchool& school);
}  // namespace ql::peer
