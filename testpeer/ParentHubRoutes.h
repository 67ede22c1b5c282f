#pragma once
// The application server's routes of the parent's side of school-home messages: the recent week
// ("/message/getRecentWeekMessage.htm") and one day ("/message/getMessageForDay.htm") of the
// messages in a parent's box, grouped by day in China time; the receipt flag per parent
// ("/message/updateReceivingReadFlag.htm"); class notices delivered to the parents of the chosen
// classes (homework uploads arrive through `deliverToParents`); and the exam-score pages of a
// parent's children by school year
// ("/examScore/checkMoreV2.htm", paged by the "examId" cursor, two exams a page). Every route
// checks the signature over what it receives; tests inject faults as on any route.
// Data: the "messages" of data/school.json; seeds with "daysAgo" are dated relative to today.
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"

namespace ql::peer {

class DemoSchool;
class HttpServer;

// The parent's signed-for message ids on that server, in the order they were flagged.
std::vector<std::string> receiptFlags(const HttpServer& server, const std::string& accountId);

// Delivers a message from `sender` to the parents of the classes, so that it shows in their hubs,
// and keeps it in the sender's box. Keeps the message's own "messageId" when it has one. Answers
// the id, or nothing when the parent's routes are not installed on that server.
std::optional<std::string> deliverToParents(const HttpServer& server, const std::string& sender,
                                            int type, const std::vector<std::string>& classIds,
                                            Json message);

void installParentHubRoutes(HttpServer& app, const DemoSchool& school);

}  // namespace ql::peer
