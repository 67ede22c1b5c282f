#pragma once
// The application server's four address-book paths under "/address/", answered from the demo
// school for the signed-in account: a teacher gets the parents of the classes taught (the first
// parent of each class already invited) and the colleagues under "同事"; anyone else gets the
// parents of their class and its teachers, with subjects, under "任课教师". Avatars are absolute
// addresses on this server. Signed over the base parameters and the screen's own.
namespace ql::peer {
class DemoSchool;
class HttpServer;
void installAddressRoutes(HttpServer& app, const DemoSchool& school);
}  // namespace ql::peer
