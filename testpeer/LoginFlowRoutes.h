#pragma once
// The application server's routes of the password change and the forgotten-password request,
// and the portal's two-page registration, answered from the demo school.
namespace ql::peer {

class DemoSchool;
class HttpServer;

void installLoginFlowRoutes(HttpServer& app, const DemoSchool& school);

inline constexpr const char* kRegisterPagePath = "/qmr/openRegister/index.htm";
inline constexpr const char* kRegisterStep2Path = "/qmr/openRegister/step2.htm";

}  // namespace ql::peer
