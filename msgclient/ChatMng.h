#pragma once
// The one place through which the app sends chat messages and group requests over the long
// connection. Each operation builds its PDU and hands it to the manager with a context and the
// caller's match id; the response handlers use both to update the store and label their notice.
// Every operation returns the send's result: NO when not logged in, which undoes nothing done
// before the send. Main loop only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/MsgDetailItem.h"
#include "store/MsgGroupItem.h"

namespace ql {

class ChatMng {
 public:
  // Stores the record (replacing its uuid's row) before sending: 0x1101 for kinds 8 and 13,
  // 0x1102 for video (4), 0x1100 for the rest. A record whose earlier send went out and may still
  // be acknowledged is neither stored nor sent again (YES: it is on its way).
  static bool sendMsg(const MsgDetailItem& record, const std::optional<std::string>& retMatchId);
  // Acknowledges a pushed message; nothing is recorded.
  static bool responseMsg(int32_t toType, const std::string& msgId);
  // Creates a group (isNew) or adds members to group.uuid.
  static bool sendCreateGroup(const MsgGroupItem& group, const std::vector<std::string>& members,
                              bool isNew, const std::optional<std::string>& retMatchId);
  static bool sendExitGroup(const std::string& groupId, const std::string& accountId,
                            const std::optional<std::string>& retMatchId);
  static bool sendDetailGroup(const std::string& groupId,
                              const std::optional<std::string>& retMatchId);
  static bool sendGetImage(uint8_t toType, const std::string& msgId,
                           const std::optional<std::string>& retMatchId);
};

}  // namespace ql
