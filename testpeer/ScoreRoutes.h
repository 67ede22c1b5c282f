#pragma once
// The application server's routes of the score composer: the teacher's exams with their classes
// and subjects ("/message/getExamNameClassSubjectListIOS.htm") and the body-signed variant of
// "/message/sendScoreIOS.htm" (a query holding only "securyKey"), which checks the exam, class and
// subject ids against those lists. The query variant of the send task keeps its earlier answer.
namespace ql::peer {

class DemoSchool;
class HttpServer;

void installScoreRoutes(HttpServer& app, const DemoSchool& school);

}  // namespace ql::peer
