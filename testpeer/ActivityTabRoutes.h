#pragma once
// The hot activities of the demo school's province, as the activity tab pages through them: a form
// POST answering five at a time, narrowed to a channel place and, when a city is named, to the
// activities meant for that city; and the activities' own pages on the portal.
#include <string>

#include "platform/JsonFwd.h"

namespace ql::peer {

class HttpServer;

inline constexpr const char* kRmhdColumnsRoute = "/column/getRmhdColumns.htm";

// Every activity in the server's order, the page links and picture prefix on `host`
// ("127.0.0.1:PORT"); the ticket page's link is the portal's "/qmr/rmhd/7001.html".
Json demoHotActivities(const std::string& host);
// The page of activities for a channel place ("11" users, "12" visitors) and a region ("" all),
// pages counted from 1, `num` per page.
Json hotActivityPage(const std::string& host, const std::string& channelPlace,
                     const std::string& regionId, int pageIndex, int num);
void installActivityTabRoutes(HttpServer& app);

}  // namespace ql::peer
