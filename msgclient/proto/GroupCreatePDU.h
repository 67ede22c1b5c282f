#pragma once
// Creates a group (isNew 1) or adds members to one (isNew 0) (0x1500). Keeps its inputs for the
// response handler.
#include <string>
#include <string_view>
#include <vector>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class GroupCreatePDU : public BasePDU {
 public:
  GroupCreatePDU() : BasePDU(kCmdGroupCreate) {}

  uint8_t m_isNew = 0;  // 1 create, 0 add to m_groupId
  PDUId m_groupId{};
  int16_t m_memberCount = 0;
  Bytes m_memberAccountIds;  // the ids' bytes back to back
  int16_t m_groupNameLength = 0;
  Bytes m_groupName;
  std::string groupIdStr;
  std::vector<std::string> memberAccountIdArray;
  std::string groupNameStr;

  void setM_isNew(uint8_t isNew) { m_isNew = isNew; }
  void setGroupId(std::string_view id);
  void setMemberAccountIds(const std::vector<std::string>& ids);
  void setGroupName(std::string_view name);

  // Each member id fills a 32-byte slot of the list.
  bool checkFields() override;
  // Fails when the member list or the name does not fit its 16-bit field.
  bool encode(Bytes& buffer) override;
};

}  // namespace ql
