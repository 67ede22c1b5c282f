/*
 * Serves the demo school's activity columns from a fixed table through three kinds of route. A
 * signed list route answers with the table only for column type 6501. An unsigned detail route
 * renders a small HTML page by column id. A file route serves each column picture. The list and
 * the picture routes share the table's picture names, so each pictureUrl in the list points at a
 * served path.
 */
#include "testpeer/ColumnPageRoutes.h"

#include "platform/Json.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

struct DemoColumn {
  const char* id;
  const char* title;
  const char* remark;
  const char* picture;  // file under /res/columns/6501/
  const char* modifyTime;
};

// Ordered newest first by modifyTime; the list keeps this order.
constexpr DemoColumn kColumns[] = {
    {"6501003", "冬季亲子运动会报名开始啦",
     "一起来操场动一动！家长与孩子组队参加趣味接力、跳绳和拔河。", "6501003.jpg",
     "2026-12-10 09:30:00"},
    {"6501002", "青萝书屋读书月", "每天读书二十分钟，坚持打卡领取阅读小勋章。", "6501002.png",
     "2026-11-20 15:00:00"},
    {"6501001", "暑期安全小课堂", "防溺水、防中暑、交通安全，三节短课陪孩子过一个平安的暑假。",
     "6501001.jpg", "2025-06-01 08:00:00"},
};

// Returns null for an unknown id, which the detail route turns into a 404 page.
const DemoColumn* findColumn(const std::string& id) {
  for (const auto& c : kColumns) {
    if (id == c.id) return &c;
  }
  return nullptr;
}

}  // namespace

Json demoActivityColumns(const std::string& host) {
  Json list = Json::array();
  for (const auto& c : kColumns) {
    list.push_back({{"id", c.id},
                    {"title", c.title},
                    {"pictureUrl", "http://" + host + "/res/columns/6501/" + c.picture},
                    {"modifyTime", c.modifyTime},
                    {"remark", c.remark},
                    {"content", std::string("column/") + c.id + ".html"}});
  }
  return list;
}

std::string columnDetailPage(const std::string& title) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body><h1>" + title +
         "</h1><img src=\"/res/sample.jpg\" width=\"600\"><img src=\"/res/sample.png\" "
         "width=\"200\"><p><a href=\"http://www.example.org/more.html\">更多</a> <a "
         "href=\"mailto:huodong@example.org\">联系我们</a></p></body></html>";
}

void installColumnPageRoutes(HttpServer& app) {
  app.setSignature("POST", kColumnListRoute, SignatureRule::withTail("null"));
  app.route("POST", kColumnListRoute, [](const Request& r) {
    // Any other or missing column type gets an empty list, still answered as a success.
    if (r.param("columnType") != "6501") return Reply::success({{"columnList", Json::array()}});
    return Reply::success({{"columnList", demoActivityColumns(r.header("Host").value_or(""))}});
  });

  app.setSignature("GET", kColumnDetailRoute, SignatureRule::none());
  app.route("GET", kColumnDetailRoute, [](const Request& r) {
    const DemoColumn* c = findColumn(r.param("id").value_or(""));
    if (!c)
      return Reply::text("<html><body>没有这个栏目</body></html>", "text/html;charset=UTF-8", 404);
    return Reply::text(columnDetailPage(c->title), "text/html;charset=UTF-8");
  });

  for (const auto& c : kColumns) {
    const std::string file = c.picture;
    // Every picture is a copy of one of two sample files, chosen by extension and served with the
    // matching type.
    const bool png = file.ends_with(".png");
    app.serveFile("/res/columns/6501/" + file,
                  DemoSchool::dataFile(png ? "sample.png" : "sample.jpg"),
                  png ? "image/png" : "image/jpeg");
  }
}

}  // namespace ql::peer
