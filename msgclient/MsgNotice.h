#pragma once
// The payload of every notification of the long connection (login, quit and the "_NOTICE"s),
// posted as the notification's object: the dictionary of values (texts, and numbers where the
// announcement has numbers) plus the record it carries, if any.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/Json.h"
#include "store/MsgDetailItem.h"
#include "store/MsgGroupItem.h"

namespace ql {

struct MsgNotice {
  Json values = Json::object();
  std::shared_ptr<const MsgDetailItem> data;         // "data" of "MsgToClientPDU_NOTICE"
  std::shared_ptr<const MsgGroupItem> msgGroupItem;  // of "GroupDetailRespPDU_NOTICE"

  // A text value, or none when absent or not a text.
  std::optional<std::string> text(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  }
  bool has(const std::string& key) const { return values.contains(key); }

  // The payload of a notification's object; none when it carries something else.
  static const MsgNotice* from(const std::any& object) { return std::any_cast<MsgNotice>(&object); }
};

// Notification names.
inline constexpr const char* kLoginRespNotification = "TAVUUserLoginRespNotification";
inline constexpr const char* kQuitNotification = "TAVUUserQuitNotification";
inline constexpr const char* kSocketStateChangeNotification = "TAVUSocketStateChangeNotification";

}  // namespace ql
