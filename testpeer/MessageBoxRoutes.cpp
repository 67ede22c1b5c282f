/*
 * Builds per-server message boxes from the demo school's messages and serves three routes that
 * change them and one that reads homework from them. Membership lives in a set of (account,
 * message id, direction) entries. The message JSON is kept once, in a list, and only supplies
 * content. installMessageBoxRoutes fills one MessageBoxes and captures it in every route. It also
 * enters the boxes in a process-wide registry keyed by the server's address, so tests can reach
 * the same object through MessageBoxes::of and check what was removed or flagged.
 */
#include "testpeer/MessageBoxRoutes.h"

#include <algorithm>
#include <map>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

std::mutex registryMutex;
// The registry holds weak pointers, so it never keeps boxes alive. Installing again on the same
// server replaces the server's entry.
std::map<const HttpServer*, std::weak_ptr<MessageBoxes>>& registry() {
  static std::map<const HttpServer*, std::weak_ptr<MessageBoxes>> r;
  return r;
}

// Shared reply of the removal and read-flag routes: "error" "0" when the call did something,
// otherwise "1" with a message.
Reply answer(bool done) {
  return done ? Reply::json(Json{{"error", "0"}})
              : Reply::json(Json{{"error", "1"}, {"message", "消息不存在"}});
}

}  // namespace

void MessageBoxes::add(const std::string& accountId, const std::string& messageId,
                       Direction direction, const Json& message) {
  std::lock_guard lock(mutex_);
  boxes_.insert({accountId, messageId, direction});
  // Only the sender's entry passes the message body. Receivers' entries use the default empty
  // object, so each message JSON is stored once.
  if (!message.empty()) messages_.push_back(message);
}

bool MessageBoxes::remove(const std::string& accountId, const std::string& messageId,
                          Direction direction) {
  std::lock_guard lock(mutex_);
  // Only an entry that was really erased is recorded, so removing the same message twice gives
  // false the second time and leaves a single id in deleted_.
  if (boxes_.erase({accountId, messageId, direction}) == 0) return false;
  deleted_.push_back(messageId);
  return true;
}

bool MessageBoxes::markRead(const std::string& accountId, const std::string& messageId) {
  std::lock_guard lock(mutex_);
  // The read flag is accepted for a message the account holds in either direction. Repeated flags
  // are each appended.
  const bool known = boxes_.contains({accountId, messageId, Direction::Received}) ||
                     boxes_.contains({accountId, messageId, Direction::Sent});
  if (known) read_.push_back(messageId);
  return known;
}

bool MessageBoxes::holds(const std::string& accountId, const std::string& messageId,
                         Direction direction) const {
  std::lock_guard lock(mutex_);
  return boxes_.contains({accountId, messageId, direction});
}

Json MessageBoxes::message(const std::string& messageId) const {
  std::lock_guard lock(mutex_);
  // A linear scan that returns the first kept message whose "messageId" equals the id. Removal
  // never deletes message JSON, so a removed message is still found here.
  for (const auto& m : messages_)
    if (m.value("messageId", "") == messageId) return m;
  return nullptr;
}

std::vector<std::string> MessageBoxes::deleted() const {
  std::lock_guard lock(mutex_);
  return deleted_;
}

std::vector<std::string> MessageBoxes::readFlags() const {
  std::lock_guard lock(mutex_);
  return read_;
}

std::vector<Json> MessageBoxes::messagesIn(const std::string& accountId,
                                           Direction direction) const {
  std::lock_guard lock(mutex_);
  std::vector<Json> out;
  for (const auto& m : messages_) {
    // messages_ never shrinks, so membership is tested against the entry set. A message removed
    // from this account's box drops out while keeping its add order.
    if (boxes_.contains({accountId, m.value("messageId", ""), direction})) out.push_back(m);
  }
  return out;
}

bool MessageBoxes::wasRead(const std::string& messageId) const {
  std::lock_guard lock(mutex_);
  return std::find(read_.begin(), read_.end(), messageId) != read_.end();
}

std::shared_ptr<MessageBoxes> MessageBoxes::of(const HttpServer& server) {
  std::lock_guard lock(registryMutex);
  auto it = registry().find(&server);
  // lock() yields null once every route holding the boxes has been destroyed, and null is also
  // returned for a server that never got the routes.
  return it == registry().end() ? nullptr : it->second.lock();
}

void installMessageBoxRoutes(HttpServer& app, const DemoSchool& school) {
  auto boxes = std::make_shared<MessageBoxes>();
  // Each school message becomes a Sent entry for its sender, which carries the body, and one
  // Received entry per id in "receiverIds". A missing list adds no receivers.
  for (const auto& m : school.data().value("messages", Json::array())) {
    const std::string id = m.value("messageId", "");
    boxes->add(m.value("senderId", ""), id, MessageBoxes::Direction::Sent, m);
    for (const auto& r : m.value("receiverIds", Json::array()))
      boxes->add(r.get<std::string>(), id, MessageBoxes::Direction::Received);
  }
  {
    std::lock_guard lock(registryMutex);
    registry()[&app] = boxes;
  }
  // Both removal routes share one handler and differ only in the box direction they erase from.
  const std::pair<const char*, MessageBoxes::Direction> removals[] = {
      {"/android/removeMessages.htm", MessageBoxes::Direction::Received},
      {"/android/removeSentMesgs.htm", MessageBoxes::Direction::Sent}};
  for (const auto& [path, direction] : removals) {
    app.route("POST", path, [boxes, direction](const Request& r) {
      return answer(boxes->remove(r.param("accountId").value_or(""),
                                  r.param("messageId").value_or(""), direction));
    });
  }
  app.route("POST", "/android/updateReadedFlag.htm", [boxes](const Request& r) {
    return answer(
        boxes->markRead(r.param("accountId").value_or(""), r.param("messageId").value_or("")));
  });
  const DemoSchool self = school;
  // Homework is shown to an account that holds the message in either box. A message removed from
  // both boxes answers with a failure.
  app.route("POST", "/message/getHomeworkById.htm", [boxes, self](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    const std::string id = r.param("messageId").value_or("");
    if (!boxes->holds(account, id, MessageBoxes::Direction::Received) &&
        !boxes->holds(account, id, MessageBoxes::Direction::Sent))
      return Reply::failure("作业不存在");
    Json m = boxes->message(id);
    Json homework = Json::object();
    // Only these keys are copied, and only when present, so absent media fields stay out of the
    // reply rather than appearing as null.
    for (const char* key :
         {"title", "content", "sendTime", "picUrl", "picTip", "voiceUrl", "voiceLenght"})
      if (m.contains(key)) homework[key] = m[key];
    // An unknown sender id yields an empty object and therefore an empty sender name, not a
    // failure.
    homework["sender"] =
        self.user(m.value("senderId", "")).value_or(Json::object()).value("name", "");
    return Reply::success({{"homework", homework}});
  });
  app.serveFile("/res/homework/2016/homework.jpg", DemoSchool::dataFile("homework.jpg"),
                "image/jpeg");
  app.serveFile("/res/homework/2016/homework_big.jpg", DemoSchool::dataFile("homework_big.jpg"),
                "image/jpeg");
}

}  // namespace ql::peer
