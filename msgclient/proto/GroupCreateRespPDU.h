#pragma once
// The server's answer to a create or add (0x80001500): id and hash only on success.
#include <string>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class GroupCreateRespPDU : public BasePDU {
 public:
  GroupCreateRespPDU() : BasePDU(kCmdGroupCreateResp) {}

  uint8_t m_success = 0;  // 0 failure, anything else success
  PDUId m_groupId{};
  PDUId m_groupMemberHash{};

  bool decode(std::span<const uint8_t> data) override {
    if (!BasePDU::decode(data)) return false;
    m_success = decodeByte();
    if (m_success != 0) {
      decodeBytes(m_groupId);
      decodeBytes(m_groupMemberHash);
    }
    return decodeFinish();
  }
  std::string getGroupId() const { return idText(m_groupId); }
  std::string getGroupMemberHash() const { return idText(m_groupMemberHash); }
};

}  // namespace ql
