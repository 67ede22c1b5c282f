#pragma once
// The answers to group requests, keeping the local groups, members and conversations in step with
// the message server: a group created or members added, an account that left, and a group's full
// description. Also the member hash that fingerprints a membership.
#include <string>
#include <vector>

#include "msgclient/BaseHandle.h"

namespace ql {

// Lower-case MD5 hex of the ids sorted by byte value and joined with ",".
std::string groupMemberHash(std::vector<std::string> memberIds);

class GroupCreateRespPDUHandle : public BaseHandle {
 public:
  void onHandle(BasePDU& pdu) override;
};

class GroupExitRespPDUHandle : public BaseHandle {
 public:
  void onHandle(BasePDU& pdu) override;
};

class GroupDetailRespPDUHandle : public BaseHandle {
 public:
  void onHandle(BasePDU& pdu) override;
};

}  // namespace ql
