/*
 * Serves the demo hot activities from one constant table. element turns a row into the server's
 * short-keyed JSON, demoHotActivities lists every row, and hotActivityPage filters rows by channel
 * place and region before cutting out one page. The route parses the paging numbers from the form,
 * refuses a page below 1, and answers the page with a picture prefix on the request's Host. Each
 * activity's picture is served as a file, and so is a small HTML page for each remark ending in
 * .html.
 */
#include "testpeer/ActivityTabRoutes.h"

#include "platform/Json.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

struct DemoActivity {
  const char* id;
  const char* title;
  const char* remark;  // a page under the portal's "/qmr/rmhd/", the list marker, or ""
  int needToken;
  int channelPlace;  // 0 both, 11 users only
  const char* author;
  const char* grades;
  const char* regions;
  const char* start;
  const char* end;
  int clicks;
};

// A remark equal to this passes through element unchanged instead of becoming a portal link.
constexpr const char* kMarker = "gotoClientAcListActivity";

// When a region is named, only rows whose regions text contains it remain, so rows with empty
// regions drop out; 7005 appears only for channel place 11.
constexpr DemoActivity kActivities[] = {
    {"7001", "全省亲子阅读节", "7001.html", 1, 0, "-1", "", "", "2026-01-01", "2099-12-31", 128},
    {"7002", "流量大派送", kMarker, 0, 0, "-1", "", "", "2026-01-01", "2099-12-31", 64},
    {"7003", "寒假冬令营", "7003.html", 0, 0, "-1", "", "", "2099-01-10", "2099-02-20", 3},
    {"7004", "国庆手工展", "7004.html", 0, 0, "-1", "", "", "2025-09-20", "2025-10-08", 512},
    {"7005", "高考加油站", "7005.html", 0, 11, "3", "高三", "", "2026-01-01", "2099-12-31", 32},
    {"7006", "省会城市科技节", "7006.html", 0, 0, "-1", "", "4301", "2026-01-01", "2099-12-31", 16},
    {"7007", "城市02研学游", "7007.html", 0, 0, "-1", "", "4302", "2026-01-01", "2099-12-31", 8},
};

// An odd last digit picks JPEG, an even one PNG: 7001 gets 7001.jpg and 7002 gets 7002.png.
std::string pictureOf(const DemoActivity& a) {
  // Every other activity has a PNG picture, the rest JPEG.
  return std::string(a.id) + ((a.id[3] - '0') % 2 ? ".jpg" : ".png");
}

Json element(const std::string& host, const DemoActivity& a) {
  const std::string remark = a.remark;
  return Json{{"id", a.id},
              {"ti", a.title},
              {"p", pictureOf(a)},
              {"r", remark.ends_with(".html") ? "http://" + host + "/qmr/rmhd/" + remark : remark},
              {"to", a.needToken},
              {"t", 6502},
              {"orderNum", 0},
              {"c", a.grades},
              {"cp", a.channelPlace},
              {"h", std::string("h") + a.id},
              {"a", a.author},
              {"s", a.regions},
              {"cc", a.clicks},
              {"sTime", a.start},
              {"eTime", a.end},
              {"cpId", std::string("cp") + a.id}};
}

}  // namespace

Json demoHotActivities(const std::string& host) {
  Json list = Json::array();
  for (const auto& a : kActivities) list.push_back(element(host, a));
  return list;
}

Json hotActivityPage(const std::string& host, const std::string& channelPlace,
                     const std::string& regionId, int pageIndex, int num) {
  Json matching = Json::array();
  for (const auto& a : kActivities) {
    if (a.channelPlace != 0 && std::to_string(a.channelPlace) != channelPlace) continue;
    if (!regionId.empty() && std::string(a.regions).find(regionId) == std::string::npos) continue;
    matching.push_back(element(host, a));
  }
  Json page = Json::array();
  // Pages count from 1. Page 2 at 5 per page starts at index 5, so with 6 matches it holds one
  // row. A pageIndex or num below 1, or a page past the end, gives an empty array.
  const long first = static_cast<long>(pageIndex - 1) * num;
  for (long i = first;
       pageIndex > 0 && num > 0 && i < first + num && i < static_cast<long>(matching.size()); ++i) {
    page.push_back(matching[static_cast<size_t>(i)]);
  }
  return page;
}

void installActivityTabRoutes(HttpServer& app) {
  app.setSignature("POST", kRmhdColumnsRoute, SignatureRule::none());
  app.route("POST", kRmhdColumnsRoute, [](const Request& r) {
    const std::string host = r.header("Host").value_or("");
    // Accepts at most five digits, so stoi is never handed anything it cannot parse: "", "-1" and
    // "12a" all read as 0, and a missing num gives an empty page.
    const auto number = [&r](const char* name) {
      const std::string v = r.param(name).value_or("");
      return !v.empty() && v.find_first_not_of("0123456789") == std::string::npos && v.size() < 6
                 ? std::stoi(v)
                 : 0;
    };
    if (number("pageIndex") < 1) return Reply::failure("页码有误");
    return Reply::success(
        {{"columnList",
          hotActivityPage(host, r.param("channelPlace").value_or(""),
                          r.param("regionId").value_or(""), number("pageIndex"), number("num"))},
         {"prefix", "http://" + host + "/res/activities"}});
  });
  // Pictures alternate between the sample PNG and the sample JPEG, following the names pictureOf
  // gives them.
  for (const auto& a : kActivities) {
    const std::string picture = pictureOf(a);
    const bool png = picture.ends_with(".png");
    app.serveFile("/res/activities/" + picture,
                  DemoSchool::dataFile(png ? "sample.png" : "sample.jpg"),
                  png ? "image/png" : "image/jpeg");
    if (std::string(a.remark).ends_with(".html")) {
      app.serveFile(std::string("/qmr/rmhd/") + a.remark,
                    std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") +
                        a.title + "</title></head><body><h1>" + a.title + "</h1></body></html>",
                    "text/html;charset=UTF-8");
    }
  }
}

}  // namespace ql::peer
