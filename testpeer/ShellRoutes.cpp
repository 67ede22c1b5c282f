/*
 * Answers the app shell's fixed resources: the 3.1.2 hot-patch script and its validation call,
 * both exempt from signature checks, plus a static traffic page and a versions plist that lists
 * only 3.1.2.
 */
#include "testpeer/ShellRoutes.h"

#include "testpeer/HttpServer.h"

namespace ql::peer {

void installShellRoutes(HttpServer& app) {
  app.setSignature("GET", "/ios/HotPatch/lb/3.1.2/patch.js", SignatureRule::none());
  app.reply("GET", "/ios/HotPatch/lb/3.1.2/patch.js",
            Reply::text(kDemoPatchScript, "application/javascript;charset=UTF-8"));
  app.setSignature("POST", "/api/isValidateScript.htm", SignatureRule::none());
  // The validation call is acknowledged whatever the client sends.
  app.reply("POST", "/api/isValidateScript.htm", Reply::success());
  app.serveFile("/qmr/app/traffic.htm",
                "<html><head><title>福利季</title></head><body>流量</body></html>",
                "text/html;charset=UTF-8");
  app.serveFile("/res/qmr/IOS/versions.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>3.1.2</key><string>当前版本</string></dict></plist>\n",
                "application/xml");
}

}  // namespace ql::peer
