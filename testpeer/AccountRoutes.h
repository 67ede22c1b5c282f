#pragma once
// The application server's routes of the logins, the login reports, the re-validation, the user
// lookup and the page-view report, answered from the demo school; and test routes for uploads
// (multipart parts recorded in the log), downloads (a binary body, a JSON message, a 404) and a
// reply that comes late.
namespace ql::peer {

class DemoSchool;
class HttpServer;

void installAccountRoutes(HttpServer& app, const DemoSchool& school);

// The demo school's SMS code and invite code, accepted for every account.
inline constexpr const char* kDemoVerifyCode = "246810";
inline constexpr const char* kDemoInviteCode = "135790";
// Bytes of the binary download route, and its delay route's wait.
inline constexpr int kDemoDownloadSize = 100000;
inline constexpr int kDelayedRouteMillis = 3000;

}  // namespace ql::peer
