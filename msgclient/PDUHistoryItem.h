#pragma once
// One sent request awaiting its response: when it went, the request PDU, the caller's context and
// match id. The response handlers read it to find what to update and how to label their notice.
#include <any>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "msgclient/proto/BasePDU.h"

namespace ql {

struct PDUHistoryItem {
  std::chrono::system_clock::time_point m_PDUTime;
  std::shared_ptr<BasePDU> m_PDU;
  std::any m_Data;  // MsgDetailItem for messages, Json for group and picture requests
  std::optional<std::string> m_RetMatchId;
  bool m_Sent = false;  // written on a logged-in connection, so an answer may come
};

}  // namespace ql
