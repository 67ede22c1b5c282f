/*
 * Registers the homework upload route. It refuses an account whose ownerType is not "2", and it
 * refuses a request that lacks the message id, content or class. Otherwise it builds the homework
 * message and publishes each uploaded picture or clip as an unsigned GET route under the message's
 * path. It then hands the message to the parents' delivery, falling back to the sender's Sent box.
 */
#include "testpeer/HomeworkRoutes.h"

#include <fmt/chrono.h>

#include <chrono>
#include <string>

#include "platform/Json.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"
#include "testpeer/MessageBoxRoutes.h"
#include "testpeer/ParentHubRoutes.h"

namespace ql::peer {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void installHomeworkRoutes(HttpServer& app, const DemoSchool& school) {
  // Copied by value, so the stored handler never refers to the caller's school after this call
  // returns.
  const DemoSchool self = school;
  HttpServer* server = &app;
  auto boxes = MessageBoxes::of(app);
  // Only accountId is signed, so content, messageId, classId and picTip can change without a
  // refusal.
  app.setSignature("POST", "/message/sendMultiHomework.htm", SignatureRule::over({"accountId"}));
  app.route("POST", "/message/sendMultiHomework.htm", [self, server, boxes](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    const std::string id = r.param("messageId").value_or("");
    const std::string classId = r.param("classId").value_or("");
    auto user = self.user(account);
    if (!user || user->value("ownerType", "") != "2") return Reply::failure("没有权限");
    if (id.empty() || r.param("content").value_or("").empty()) return Reply::failure("参数错误");
    if (classId.empty()) return Reply::failure("参数错误");

    const std::string base = "/res/homework/upload/" + id;
    Json homework = {
        {"messageId", id},
        {"type", 3},
        {"title", "家庭作业"},
        {"content", r.param("content").value_or("")},
        {"senderId", account},
        {"sendTime", fmt::format("{:%Y-%m-%d %H:%M:%S}", std::chrono::floor<std::chrono::seconds>(
                                                             std::chrono::system_clock::now()))}};
    for (const auto& part : r.parts) {
      if (part.name != "fileItems" || part.filename.empty()) continue;
      // Checked before ".jpg", which "_big.jpg" also ends with. Without this order, "p_big.jpg"
      // would be stored as the small picture and would set picUrl.
      if (endsWith(part.filename, "_big.jpg")) {
        server->serveFile(base + "_big.jpg", part.content, "image/jpeg");
      } else if (endsWith(part.filename, ".jpg")) {
        server->serveFile(base + ".jpg", part.content, "image/jpeg");
        homework["picUrl"] = base + ".jpg";
        homework["picTip"] = r.param("picTip").value_or("");
      } else if (endsWith(part.filename, ".amr")) {
        server->serveFile(base + ".amr", part.content, "audio/amr");
        homework["voiceUrl"] = base + ".amr";
        // A missing or non-numeric length becomes 0 through atoi.
        homework["voiceLenght"] = std::atoi(r.param("voiceLength").value_or("0").c_str());
      }
    }
    // Delivered like a class notice, so that the class's parents see it in their hubs.
    if (!deliverToParents(*server, account, 3, {classId}, homework) && boxes)
      boxes->add(account, id, MessageBoxes::Direction::Sent, homework);
    return Reply::success({{"message", "发送成功"}});
  });
}

}  // namespace ql::peer
