#pragma once
// A group's details from the server (0x80001600): id, name, member hash and member ids.
#include <string>
#include <vector>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class GroupDetailRespPDU : public BasePDU {
 public:
  GroupDetailRespPDU() : BasePDU(kCmdGroupDetailResp) {}

  PDUId m_groupId{};
  int16_t m_groupNameLength = 0;
  Bytes m_groupName;
  PDUId m_groupMemberHash{};
  int16_t m_memberCount = 0;
  Bytes m_memberAccountIds;  // 32 bytes per member

  bool decode(std::span<const uint8_t> data) override;

  std::string getGroupId() const { return idText(m_groupId); }
  std::string getGroupName() const { return bytesText(m_groupName); }
  std::string getGroupMemberHash() const { return idText(m_groupMemberHash); }
  // The member ids in wire order, cut from the raw bytes 32 at a time.
  std::vector<std::string> getMemberAccountIds() const;
};

}  // namespace ql
