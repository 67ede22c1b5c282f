/*
 * Registers the portal column routes, each answered from the demo school's "portal" object. That
 * object is read once at install time and copied into the handlers, so requests never read the
 * school again. The banner list goes out with its picture prefix, and every banner's picture path
 * is served with one sample image. The column routes read the requested types from
 * "columnTypesStr" and look each one up among the packages, dropping unknown types without notice.
 * Click uploads and partner usage changes are acknowledged but not stored.
 */
#include "testpeer/PortalRoutes.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// Turns a JSON field into comparable text: strings as they are, null as empty, anything else as
// its dump, so a numeric columnType 3 matches the requested type "3".
std::string textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

// Splits the comma list into types in request order; a missing or empty parameter gives no types,
// and "a,b," gives "a", "b" and an empty last type.
std::vector<std::string> typesOf(const Request& r) {
  std::vector<std::string> types;
  const std::string list = r.param("columnTypesStr").value_or("");
  size_t start = 0;
  while (start <= list.size() && !list.empty()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    types.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return types;
}

// Returns the first package whose columnType text equals the type, or null when none does.
const Json* packageOf(const Json& packages, const std::string& type) {
  for (const auto& p : packages) {
    if (textOf(p["columnType"]) == type) return &p;
  }
  return nullptr;
}

}  // namespace

void installPortalRoutes(HttpServer& app, const DemoSchool& school) {
  const Json portal = school.data().value("portal", Json::object());
  const Json packages = portal.value("packages", Json::array());

  const std::string prefix = portal.value("prefix", "/res/columns");
  app.setSignature("*", "/column/getAppBannerAndInitPic.htm", SignatureRule::none());
  app.reply(
      "*", "/column/getAppBannerAndInitPic.htm",
      Reply::success({{"columnList", portal.value("banners", Json::array())}, {"prefix", prefix}}));
  // With the default prefix, a banner whose "p" is "a.png" is served at "/res/columns/a.png".
  for (const auto& b : portal.value("banners", Json::array())) {
    app.serveFile(prefix + "/" + b.value("p", ""), DemoSchool::dataFile("sample.png"), "image/png");
  }

  for (const char* path : {"/column/getColumnsV2.htm", "/column/getColumnsPublishTime.htm",
                           "/column/getColumnClickedCount.htm", "/column/uploadAddedClickCount.htm",
                           "/extend/getExThirdPartCpList.htm"}) {
    app.setSignature("POST", path, SignatureRule::none());
  }

  app.route("POST", "/column/getColumnsV2.htm", [packages](const Request& r) {
    Json list = Json::array();
    for (const auto& type : typesOf(r)) {
      if (const Json* p = packageOf(packages, type)) list.push_back(*p);
    }
    return Reply::success({{"columnPackageArray", list}});
  });

  app.route("POST", "/column/getColumnsPublishTime.htm", [packages](const Request& r) {
    Json list = Json::array();
    for (const auto& type : typesOf(r)) {
      const Json* p = packageOf(packages, type);
      if (!p) continue;
      std::string newest;
      // Publish times are compared as text, starting from empty, so a package with no columns
      // reports time "" and num 0.
      for (const auto& c : (*p)["columnArray"]) newest = std::max(newest, textOf(c["publishTime"]));
      list.push_back({{"type", type}, {"time", newest}, {"num", (*p)["columnArray"].size()}});
    }
    return Reply::success({{"type2TimeArray", list}});
  });

  app.route("POST", "/column/getColumnClickedCount.htm", [packages](const Request& r) {
    Json list = Json::array();
    for (const auto& type : typesOf(r)) {
      const Json* p = packageOf(packages, type);
      if (!p) continue;
      for (const auto& c : (*p)["columnArray"]) {
        // The reported count is the stored clickedCount plus 100, with a missing count taken as 0,
        // so 5 becomes 105.
        list.push_back({{"id", c["id"]}, {"c", c.value("clickedCount", 0) + 100}});
      }
    }
    return Reply::success({{"result", list}});
  });

  app.reply("POST", "/column/uploadAddedClickCount.htm", Reply::success());
  app.reply("POST", "/extend/getExThirdPartCpList.htm",
            Reply::success({{"exThirdPartCpArray", portal.value("partners", Json::array())}}));

  // The counter sits in a shared pointer held by the handler, so it outlives this function and
  // numbers usage ids "u1", "u2" and so on across all requests.
  auto usages = std::make_shared<std::atomic<int>>(0);
  app.route("POST", "/extend/addExCpUsage.htm", [usages](const Request&) {
    return Reply::success({{"exCpUsageId", "u" + std::to_string(++*usages)}});
  });
  app.reply("POST", "/extend/modifyExCpUsage.htm", Reply::success());
}

}  // namespace ql::peer
