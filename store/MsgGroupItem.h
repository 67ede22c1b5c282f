#pragma once
// A chat group and one membership, as the message client and the chat screens hand them over.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ql {

struct MsgGroupItem {
  std::optional<std::string> uuid;  // the group id given by the server
  std::optional<std::string> name;
  std::optional<std::string> memberHash;      // digest of the member set
  int32_t type = 0;                           // 1 class group, 0 ad hoc group
  int32_t model = 0;                          // 1 class discussion closed, 0 open
  std::vector<std::string> memberAccountIds;  // not stored
};

struct MsgGroupMemberItem {
  std::optional<std::string> groupId;
  std::optional<std::string> accountId;
};

}  // namespace ql
