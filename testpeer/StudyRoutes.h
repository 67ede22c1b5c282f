#pragma once
// What the study page and the partner introduction page talk to: the partner list with the demo
// school's study partners, the education products' group ids, pages and login tokens, the click
// count of a partner product, the product extension and the education cloud's product jump, the
// partner and product pages and the partner logos (some missing).
#include <string>

namespace ql::peer {

class HttpServer;
class DemoSchool;

void installStudyRoutes(HttpServer& app, const DemoSchool& school);
// Points the education portal, the product jump and the introduction pages at the peer.
void pointStudyConfig(const std::string& appServerUrl);

// The pages of the demo school's study partners, as paths.
inline constexpr const char* kStudyWebPage = "/qmr/partner/learn.html";
inline constexpr const char* kStudyReadingPage = "/partner/reading.html";
inline constexpr const char* kClassroomPage = "/qmr/classroom/index.htm";
inline constexpr const char* kProductJumpPath = "/educloudapi/qmrapi/jump/product";
inline constexpr const char* kIntroLoginPage = "/intro/learn/login.htm";
inline constexpr const char* kIntroWelcomePage = "/intro/learn/welcome.htm";
inline constexpr const char* kIntroPressPage = "/intro/press/login.htm";

}  // namespace ql::peer
