#pragma once
// The list member of an accepted reply, checked before use: a missing or null member is no list
// (an empty page), while a member that is there but is not an array makes the reply a failure.
#include <optional>
#include <string>

#include "platform/Json.h"

namespace ql {

// Absent: the member is there and is not an array. Else the array, or nullptr without one.
inline std::optional<const Json*> replyList(const Json& reply, const std::string& key) {
  auto it = reply.find(key);
  if (it == reply.end() || it->is_null()) return nullptr;
  if (!it->is_array()) return std::nullopt;
  return &*it;
}

}  // namespace ql
