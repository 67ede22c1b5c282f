#pragma once
// The application server's routes of the parent's side of school-home messages: the recent week
// ("/message/getRecentWeekMessage.htm") and one day ("/message/getMessageForDay.htm") of the
// messages in a parent's box, grouped by day in China time; the receipt flag per parent
// ("/message/updateReceivingReadFlag.htm"); class notices and homework uploads delivered to the
// parents of the chosen classes; and the exam-score pages of a parent's children by school year
// ("/examScore/checkMoreV2.htm", paged by the "examId" cursor, two exams a page). Every route
// checks the signature over what it receives; tests inject faults as on any route.
// Data: the "messages" of data/school.json; seeds with "daysAgo" are dated relative to today.
#include <string>
#include <vector>

namespace ql::peer {

class DemoSchool;
class HttpServer;

// The parent's signed-for message ids on that server, in the order they were flagged.
std::vector<std::string> receiptFlags(const HttpServer& server, const std::string& accountId);

void installParentHubRoutes(HttpServer& app, const DemoSchool& school);

}  // namespace ql::peer
