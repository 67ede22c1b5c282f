#pragma once
// The unsigned look-ups of the subscription road (regions, schools, a school's classes, grades
// and classes, packages), the SMS code of phone verification and the order appointment. The data
// comes from data/road.json. The code sent for a phone is kept here and never put in a reply:
// tests and the demo read it with issuedVerifyCode, as the phone would receive it by SMS.
#include <optional>
#include <string>

namespace ql::peer {
class HttpServer;
void installSubscriptionRoutes(HttpServer& app);
// The last code the server behind `app` sent to `phone`; none when none was sent.
std::optional<std::string> issuedVerifyCode(const HttpServer& app, const std::string& phone);
}  // namespace ql::peer
