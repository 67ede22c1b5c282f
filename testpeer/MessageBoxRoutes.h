#pragma once
// The application server's routes of school-home message details: deletion of a received
// ("/android/removeMessages.htm") or a sent ("/android/removeSentMesgs.htm") message, the read
// flag ("/android/updateReadedFlag.htm") and the homework of a chat card by id
// ("/message/getHomeworkById.htm"). Each answers "error" "0" only for a message of that account
// in that direction (the read flag: in either), signed over its pairs, and keeps what it did in
// the peer's message boxes. Also the homework picture and its large copy under a nested path.
// Data: the "messages" of data/school.json.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace ql::peer {

class DemoSchool;
class HttpServer;

// The messages each account received and sent, and what the routes did to them. Thread safe.
class MessageBoxes {
 public:
  enum class Direction { Received, Sent };
  void add(const std::string& accountId, const std::string& messageId, Direction direction,
           const Json& message = Json::object());
  // Removes the message from that box; false when it is not there.
  bool remove(const std::string& accountId, const std::string& messageId, Direction direction);
  bool markRead(const std::string& accountId, const std::string& messageId);
  bool holds(const std::string& accountId, const std::string& messageId, Direction direction) const;
  Json message(const std::string& messageId) const;  // null when unknown
  // Ids removed (in order) and flagged read (in order, repeats kept).
  std::vector<std::string> deleted() const;
  std::vector<std::string> readFlags() const;
  // The kept messages the account holds in that box, in the order they were added.
  std::vector<Json> messagesIn(const std::string& accountId, Direction direction) const;
  // Whether the message has been flagged read (each received remark has one reader).
  bool wasRead(const std::string& messageId) const;

  // The boxes answering on that server (installed with its routes).
  static std::shared_ptr<MessageBoxes> of(const HttpServer& server);

 private:
  struct Entry {
    std::string accountId, messageId;
    Direction direction;
    auto operator<=>(const Entry&) const = default;
  };
  mutable std::mutex mutex_;
  std::set<Entry> boxes_;
  std::vector<Json> messages_;
  std::vector<std::string> deleted_, read_;
};

void installMessageBoxRoutes(HttpServer& app, const DemoSchool& school);

}  // namespace ql::peer
