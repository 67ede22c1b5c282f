#pragma once
// The application server's portal columns, answered from the demo school's "portal" data: the
// banners, alert and start-up pictures (short keys, with their picture files), the home column
// packages by type, a page of hot topics, the publish time and row count per type (they agree with
// the packages served, so a client that stored them finds nothing stale), the click counts, the
// partner list, and the partner usage records (signed) and column clicks, which are accepted.
namespace ql::peer {

class DemoSchool;
class HttpServer;

void installPortalRoutes(HttpServer& app, const DemoSchool& school);

}  // namespace ql::peer
