#pragma once
// The contacts screen's own application-server paths: the call-back dialling
// "/lb/lbClickDial.htm" (success for a known user id) and the invitation SMS
// "/android/inviteLbOpenSendSms.htm", signed over exactly its five form fields.
namespace ql::peer {
class DemoSchool;
class HttpServer;
void installContactRoutes(HttpServer& app, const DemoSchool& school);
}  // namespace ql::peer
