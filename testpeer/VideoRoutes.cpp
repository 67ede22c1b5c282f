/*
 * Serves one film file under both the .mp4 path (as video/mp4) and the .mov path (as
 * video/quicktime), plus a JPEG thumbnail. The "gone" path needs no signature and answers a fixed
 * failure reply.
 */
#include "testpeer/VideoRoutes.h"

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

void installVideoRoutes(HttpServer& app) {
  const std::string film = DemoSchool::dataFile("clip.mp4");
  app.serveFile(kFilmPath, film, "video/mp4");
  app.serveFile(kFilmMovPath, film, "video/quicktime");
  app.serveFile(kFilmThumbnailPath, DemoSchool::dataFile("sample.jpg"), "image/jpeg");
  app.setSignature("GET", kFilmGonePath, SignatureRule::none());
  app.reply("GET", kFilmGonePath, Reply::failure("文件不存在"));
}

}  // namespace ql::peer
