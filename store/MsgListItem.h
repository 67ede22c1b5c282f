#pragma once
// One row of the chat list: a conversation with its times, and what the list shows of it
// (title, summary, picture, group type, unread count), worked out each time it is read.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ql {

struct MsgListItem {
  std::optional<std::string> toId;
  int32_t toType = 0;  // 1 one-to-one, 2 group
  std::optional<std::string> accountId;
  std::optional<std::chrono::system_clock::time_point> modifyTime;  // the list's order
  std::optional<std::chrono::system_clock::time_point> contactModifyTime;
  // Filled when read.
  std::optional<std::string> text1;     // the person's or the group's name
  std::optional<std::string> text2;     // summary of the latest message
  std::optional<std::string> headIcon;  // the person's picture
  int32_t groupType = 0;                // 1 class group, 0 ad hoc
  int32_t unreadNum = 0;
};

}  // namespace ql
