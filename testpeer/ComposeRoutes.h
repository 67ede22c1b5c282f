#pragma once
// The application server's routes of school-home message sending: the five message kinds as
// signed queries, the voice and multi-file homework uploads (every field and part in the log),
// the receipt flag, and the class-notice recipients (the school administrator's grades with their
// classes, any other teacher's classes), answered from the demo school. Each route checks the
// signature over its own signed set; tests script replies and inject faults as on any route.
namespace ql::peer {

class DemoSchool;
class HttpServer;

void installComposeRoutes(HttpServer& app, const DemoSchool& school);

}  // namespace ql::peer
