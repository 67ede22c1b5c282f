#include "testpeer/CampusRoutes.h"

#include "platform/Json.h"
#include "testpeer/HomePageRoutes.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

void installCampusRoutes(HttpServer& app) {
  // The record requests carry their values in the query; the server signs the account id alone.
  for (const char* path : {"/act/addEpEntry.htm", "/act/modifyEpEntry.htm"}) {
    app.setSignature("POST", path, SignatureRule::over({"accountId"}));
    app.route("POST", path, [](const Request& r) {
      if (r.signature != SignatureOutcome::Accepted) return HttpServer::signatureRefusal();
      return Reply::success({{"uuid", r.param("uuid").value_or("")}});
    });
  }
  app.setSignature("POST", "/act/uploadeEpEntryFile.htm", SignatureRule::over({"accountId"}));
  app.route("POST", "/act/uploadeEpEntryFile.htm", [](const Request& r) {
    if (r.signature != SignatureOutcome::Accepted) return HttpServer::signatureRefusal();
    int files = 0;
    for (const auto& part : r.parts) files += part.filename.empty() ? 0 : 1;
    // This server answers its uploads' "success" as a number.
    return Reply::json({{"success", files > 0 ? 1 : 0}, {"files", files}});
  });

  const std::string html = "text/html;charset=UTF-8";
  app.serveFile(kCampusIndexPage, portalPage("校园", ""), html);
  app.serveFile(kExamResultPage, portalPage("中考成绩查询", ""), html);
}

}  // namespace ql::peer
