#pragma once
// The application server's routes of the teacher's boxes: the outboxes ("/message/outbox.htm",
// newest first, paged by "endDateStr"), the inboxes ("/message/inbox.htm"), the hub's newest
// message of each kind with its unread count ("/message/getLatestMsg.htm"), and the reply to a
// received message ("/message/replyDailyPerformance.htm"). They read the peer's
// message boxes: the demo school's messages, its "teacherInbox", and what the class-notice send
// route records in this run. A parent's receipt flag is counted into the read report.
#include <cstddef>

namespace ql::peer {

class DemoSchool;
class HttpServer;

// Rows per outbox or inbox page.
inline constexpr size_t kBoxPageSize = 10;

void installTeacherBoxRoutes(HttpServer& app, const DemoSchool& school);

}  // namespace ql::peer
