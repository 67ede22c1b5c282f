/*
 * Provides the three demo activities, a small HTML page builder used by other route files, and the
 * home page's routes. Those routes are the activity list, several portal pages (two with a body
 * class the client can look for) and the advert picture.
 */
#include "testpeer/HomePageRoutes.h"

#include "platform/Json.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

Json demoActivities() {
  // userCount is a number in two entries and a string in one. picUrl is the sample path, empty, or
  // a path named missing, so clients meet each form.
  return Json::array({{{"id", "7001"},
                       {"name", "流量大派送"},
                       {"beginTime", "2026-12-20 09:00:00"},
                       {"endTime", "2026-12-31 18:00:00"},
                       {"sponsorId", "op1"},
                       {"sponsorName", "岭北移动"},
                       {"url", ""},
                       {"picUrl", "/res/sample.png"},
                       {"regionId", "4301"},
                       {"userCount", 120}},
                      {{"id", "7002"},
                       {"name", "亲子阅读月"},
                       {"beginTime", "2026-11-01 09:00:00"},
                       {"endTime", "2027-01-31 18:00:00"},
                       {"sponsorId", "op2"},
                       {"sponsorName", "青萝书屋"},
                       {"url", ""},
                       {"picUrl", ""},
                       {"regionId", "4301"},
                       {"userCount", "35"}},
                      {{"id", "7003"},
                       {"name", "暑期夏令营"},
                       {"beginTime", "2026-07-01 09:00:00"},
                       {"endTime", "2026-08-31 18:00:00"},
                       {"sponsorId", "op3"},
                       {"sponsorName", "青萝营地"},
                       {"url", ""},
                       {"picUrl", "/res/missing.png"},
                       {"regionId", "4301"},
                       {"userCount", 0}}});
}

std::string portalPage(const std::string& title, const std::string& bodyClass) {
  // The class attribute appears only for a non-empty bodyClass: "home" gives <body class="home">.
  // Title and class are inserted without escaping.
  const std::string cls = bodyClass.empty() ? "" : " class=\"" + bodyClass + "\"";
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body" + cls + "><h1>" + title + "</h1></body></html>";
}

void installHomePageRoutes(HttpServer& app) {
  // Signed over its query (the default rule checks what was sent).
  app.reply("POST", "/extend/getClientActivityList.htm",
            Reply::success({{"clientActivityarray", demoActivities()}}));

  const std::string html = "text/html;charset=UTF-8";
  app.serveFile("/qmr/api/activityDetail.htm", portalPage("活动详情", ""), html);
  app.serveFile("/qmr/app/zkj.htm", portalPage("智慧课堂", ""), html);
  // The portal is served under "/qmr" (see the page constants).
  app.serveFile("/qmr/app/home.htm", portalPage("首页", "home"), html);
  app.serveFile("/qmr/app/lbhome.htm", portalPage("流量首页", "app_home_lb"), html);
  app.serveFile("/qmr/app/list.htm", portalPage("列表", "/qmr/app/index.htm"), html);
  app.serveFile("/qmr/app/plain.htm", portalPage("说明", ""), html);
  // The advert picture path is answered with the sample PNG's bytes, read once at install.
  app.serveFile(kAdvertPicture, DemoSchool::dataFile("sample.png"), "image/png");
}

}  // namespace ql::peer
