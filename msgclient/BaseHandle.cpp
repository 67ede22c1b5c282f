/*
 * Builds a handler's notice from its history item and posts it under a given name.
 */
#include "msgclient/BaseHandle.h"

#include "platform/notify/NotificationCenter.h"

namespace ql {

std::optional<std::string> BaseHandle::retMatchId() const {
  if (!item_) return std::nullopt;
  return item_->m_RetMatchId;
}

MsgNotice BaseHandle::notice(bool success) const {
  MsgNotice n;
  n.values["success"] = success ? "1" : "0";
  // "success" is always set; the match id key is added only when the item has one.
  if (auto id = retMatchId()) n.values["key_retmatchid"] = *id;
  return n;
}

void BaseHandle::post(const std::string& name, const MsgNotice& payload) {
  platform::postNotification(name, payload);
}

}  // namespace ql
