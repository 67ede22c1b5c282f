/*
 * Registers the home page's column-block routes. These are a paged list of twenty generated hot
 * topics, the unsigned direct-link address, and the portal's topic-list, direct and article pages.
 * The block pictures come from the school's portal packages. Article pages are made for the hot
 * topics and for ticker columns, and every picture answers the sample PNG with a version tag.
 */
#include "testpeer/HomeBlockRoutes.h"

#include <set>

#include "platform/Json.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HomePageRoutes.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

constexpr const char* kHtml = "text/html;charset=UTF-8";
constexpr size_t kHotTopicCount = 20;

// Non-strings come back as their JSON text, so a number 1414 and the string "1414" compare alike.
std::string textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

// A picture that carries a version tag and answers a matching revalidation with 304.
void servePicture(HttpServer& app, const std::string& path, const std::string& bytes,
                  const std::string& type) {
  app.setSignature("GET", path, SignatureRule::none());
  app.route("GET", path, [bytes, type](const Request& r) {
    // A matching tag gets 304 with an empty body; anything else gets the bytes, the tag and a
    // one-minute cache.
    if (r.header("If-None-Match").value_or("") == kPictureTag) {
      Reply reply = Reply::bytes("", type);
      reply.status = 304;
      return reply;
    }
    Reply reply = Reply::bytes(bytes, type);
    reply.headers = {{"ETag", kPictureTag}, {"Cache-Control", "max-age=60"}};
    return reply;
  });
}

}  // namespace

Json demoHotTopics() {
  Json list = Json::array();
  for (size_t i = 1; i <= kHotTopicCount; ++i) {
    // Two-digit numbering: topic 1 has id "9601". Odd topics also get a cpId such as "cp9601", and
    // even ones get an empty cpId.
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    std::string title = "热点话题" + n;
    // One long title, so that its row is taller than the others.
    if (i == 3) title += "：家校携手共育，关注孩子的身心健康与全面发展，从每天的小事做起";
    list.push_back({{"id", "96" + n}, {"ti", title}, {"cpId", i % 2 ? "cp96" + n : ""}});
  }
  return list;
}

void installHomeBlockRoutes(HttpServer& app, const DemoSchool& school) {
  const Json topics = demoHotTopics();
  app.setSignature("POST", "/column/getColumnsByPage.htm", SignatureRule::none());
  // Pages from 1; a page past the end is empty.
  app.route("POST", "/column/getColumnsByPage.htm", [topics](const Request& r) {
    size_t size = 15, index = 1;
    try {
      size = std::stoul(r.param("pageSize").value_or("15"));
      index = std::stoul(r.param("pageIndex").value_or("1"));
    } catch (const std::exception&) {
      return Reply::failure("参数错误");
    }
    Json list = Json::array();
    // Pages count from 1. Size 15 with index 2 covers positions 15 to 29, of which only 15 to 19
    // exist. Index 0 ends at 0 and lists nothing.
    for (size_t i = (index == 0 ? 0 : index - 1) * size; i < topics.size() && i < index * size;
         ++i) {
      list.push_back(topics[i]);
    }
    return Reply::success({{"columnList", list}});
  });

  // Unsigned, its parameters in the address; "url" an absolute page of the portal.
  app.setSignature("POST", kDirectUrlPath, SignatureRule::none());
  // app is captured by reference, so the server must outlive the route; the address is built from
  // its base URL at each request.
  app.route("POST", kDirectUrlPath, [&app](const Request& r) {
    if (r.param("qmrCode").value_or("").empty()) return Reply::failure("缺少地区编码");
    return Reply::success({{"url", app.baseUrl() + kDirectPage}});
  });
  app.serveFile(kTopicListPage, portalPage("专题列表", ""), kHtml);
  app.serveFile(kDirectPage, portalPage("精彩直达", ""), kHtml);

  const Json portal = school.data().value("portal", Json::object());
  std::set<std::string> articles;
  // A set, so an id shared by a topic and a ticker column gets only one page.
  for (const auto& t : topics) articles.insert(textOf(t["id"]));
  const std::string png = DemoSchool::dataFile("sample.png");
  for (const auto& package : portal.value("packages", Json::array())) {
    const bool ticker = textOf(package["columnType"]) == "1414";
    for (const auto& c : package.value("columnArray", Json::array())) {
      if (ticker) articles.insert(textOf(c["id"]));
      std::vector<std::string> pictures{textOf(c["pictureUrl"])};
      const Json intro = c.value("introPics", Json::object());
      for (const auto& value : intro) pictures.push_back(textOf(value));
      for (const auto& p : pictures) {
        // Only paths starting with '/' are served, under the picture base, all with the same
        // sample bytes.
        if (!p.empty() && p.front() == '/') servePicture(app, kPictureBase + p, png, "image/png");
      }
    }
  }
  for (const auto& id : articles) {
    app.serveFile("/qmr/html/jrgz/" + id + ".html", portalPage("今日关注 " + id, ""), kHtml);
  }
}

}  // namespace ql::peer
