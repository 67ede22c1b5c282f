#pragma once
// What the detail screens of school-home messages need of the lists and hubs that open them.
// The details hold these weakly: a list that is gone is simply not told.
#include <map>
#include <string>

namespace ql {

// A list or hub that shows a message row and opens its detail.
class MessageDetailOpener {
 public:
  virtual ~MessageDetailOpener() = default;
  // The message is deleted on the server: drop its row. By id, so that a late answer never
  // removes another row; an unknown id changes nothing.
  virtual void removeRows(const std::string& messageId) = 0;
};

// A hub that keeps unread counts of its message kinds as decimal texts ("messageInbox",
// "commentInbox").
class UnreadCountPage {
 public:
  virtual ~UnreadCountPage() = default;
  virtual std::map<std::string, std::string>& unreadDictionary() = 0;
};

}  // namespace ql
