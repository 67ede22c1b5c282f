/*
 * Serves four fixed portal pages at the share and red-packet paths as UTF-8 HTML, each built by
 * portalPage from a title and an empty second argument.
 */
#include "testpeer/ShareRoutes.h"

#include "testpeer/HomePageRoutes.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

void installShareRoutes(HttpServer& app) {
  const std::string html = "text/html;charset=UTF-8";
  app.serveFile("/qmr/shareH5.html", portalPage("青萝学客户端下载", ""), html);
  app.serveFile("/qmr/ty/shareH5.html", portalPage("邀请下载", ""), html);
  app.serveFile("/qmr/liuliang/shareH5.html", portalPage("免费流量", ""), html);
  app.serveFile("/qmr/app/getRedPacket.htm", portalPage("领取红包", ""), html);
}

}  // namespace ql::peer
