/*
 * Installs the activity-works routes. The add and modify record routes require an accepted
 * signature and echo the request's uuid, and the upload route counts file parts. Three portal
 * pages are served as static HTML from portalPage. Calling failEpEntryUploadsNamed again replaces
 * the upload route with one that fails for the given names, and serveEpEntryWork registers an
 * existing work's files.
 */
#include "testpeer/CampusRoutes.h"

#include "platform/Json.h"
#include "testpeer/HomePageRoutes.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

void installCampusRoutes(HttpServer& app) {
  // The record requests carry their values in the query; the server signs the account id alone.
  for (const char* path : {"/act/addEpEntry.htm", "/act/modifyEpEntry.htm"}) {
    // The rule is attached to the path before its route, and the handler then checks the signature
    // outcome on each request.
    app.setSignature("POST", path, SignatureRule::over({"accountId"}));
    app.route("POST", path, [](const Request& r) {
      if (r.signature != SignatureOutcome::Accepted) return HttpServer::signatureRefusal();
      return Reply::success({{"uuid", r.param("uuid").value_or("")}});
    });
  }
  app.setSignature("POST", kEpEntryUploadPath, SignatureRule::over({"accountId"}));
  // An empty name list installs the default upload route, where every upload with at least one
  // file succeeds.
  failEpEntryUploadsNamed(app, {});

  const std::string html = "text/html;charset=UTF-8";
  app.serveFile(kCampusIndexPage, portalPage("校园", ""), html);
  app.serveFile(kExamResultPage, portalPage("中考成绩查询", ""), html);
  app.serveFile(kMyEntryListPage, portalPage("我的作品", ""), html);
}

void failEpEntryUploadsNamed(HttpServer& app, std::vector<std::string> fileNames) {
  app.route("POST", kEpEntryUploadPath, [fileNames](const Request& r) {
    if (r.signature != SignatureOutcome::Accepted) return HttpServer::signatureRefusal();
    int files = 0;
    for (const auto& part : r.parts) {
      if (part.filename.empty()) continue;
      ++files;
      for (const auto& name : fileNames) {
        // files is the matching part's position among the file parts. The failure's "success" is
        // the text "0", while the success below is a number.
        if (part.filename == name) return Reply::json({{"success", "0"}, {"files", files}});
      }
    }
    // This server answers its uploads' "success" as a number.
    return Reply::json({{"success", files > 0 ? 1 : 0}, {"files", files}});
  });
}

void serveEpEntryWork(HttpServer& app, const std::string& folder, int pictures,
                      const std::string& jpeg, const std::string& mp4,
                      const std::vector<std::string>& missing) {
  // The lambda captures by reference and is used only within this call.
  auto serve = [&](const std::string& name, const std::string& bytes, const char* type) {
    for (const auto& m : missing) {
      if (m == name) return;
    }
    app.serveFile(folder + "/" + name, bytes, type);
  };
  // Each picture k gives three JPEG paths, so pictures 2 gives six, and 0 or less gives none.
  for (int k = 1; k <= pictures; ++k) {
    const std::string n = std::to_string(k);
    for (const char* suffix : {".jpg", "_120.jpg", "_292.jpg"})
      serve(n + suffix, jpeg, "image/jpeg");
  }
  if (!mp4.empty()) {
    serve("1_mp4.jpg", jpeg, "image/jpeg");
    serve("1.mp4", mp4, "video/mp4");
  }
}

}  // namespace ql::peer
