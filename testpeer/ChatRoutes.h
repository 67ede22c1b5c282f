#pragma once
// The application server's chat routes: "/api/initSystemGroup.htm" answers the demo school's class
// groups that the signed-in account belongs to, with their members. Signed over the base
// parameters; failures are scripted with the server's replyOnce and setFault.
namespace ql::peer {
class DemoSchool;
class HttpServer;
void installChatRoutes(HttpServer& app, const DemoSchool& school);
}  // namespace ql::peer
