#pragma once
// The "精彩活动" columns (type 6501) of the demo school: the list, signed over its column type with
// the text "null" where the account id would go, and the detail page the application server
// renders for a column id (a title, a wide and a narrow picture, a web link and a mail link).
#include <string>

#include "platform/JsonFwd.h"

namespace ql::peer {

class HttpServer;

inline constexpr const char* kColumnListRoute = "/column/getColumnListByType.htm";
inline constexpr const char* kColumnDetailRoute = "/column/getColumnDetailById.htm";

// The three columns in the server's order, newest first; picture addresses on `host`
// ("127.0.0.1:PORT").
Json demoActivityColumns(const std::string& host);
// The detail page of a column.
std::string columnDetailPage(const std::string& title);
void installColumnPageRoutes(HttpServer& app);

}  // namespace ql::peer
