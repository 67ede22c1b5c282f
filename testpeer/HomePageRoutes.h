#pragma once
// What the home page's web pages talk to: the operator's activity list (signed over its query),
// the portal pages the in-app browser opens (the activity detail, the practice page, pages whose
// body class names the back action) and the bottom advert's picture. The one-time ticket route
// lives with the demo school.
#include <string>

#include "platform/JsonFwd.h"

namespace ql::peer {

class HttpServer;

// The demo school's three activities (begin and end times as the portal writes them).
Json demoActivities();
// A portal page with a title and a body class (none when empty).
std::string portalPage(const std::string& title, const std::string& bodyClass);
void installHomePageRoutes(HttpServer& app);

// The pages under the portal, as paths below it.
inline constexpr const char* kHomeClassPage = "/app/home.htm";
inline constexpr const char* kListHomeClassPage = "/app/lbhome.htm";
inline constexpr const char* kIndexClassPage = "/app/list.htm";
inline constexpr const char* kPlainPage = "/app/plain.htm";
inline constexpr const char* kAdvertPicture = "/res/ads/advert.png";

}  // namespace ql::peer
