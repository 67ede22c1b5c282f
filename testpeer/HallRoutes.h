#pragma once
// The application server's fee, usage and points queries of the subscription screens: the
// business plan, the family network, the unsubscribe, the monthly usage and the points record,
// each a POST with its signed query and an empty body. The data per account comes from
// data/fees.json; an account without data gets a refusal.
namespace ql::peer {
class DemoSchool;
class HttpServer;
void installHallRoutes(HttpServer& app, const DemoSchool& school);
}  // namespace ql::peer
