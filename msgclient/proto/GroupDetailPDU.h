/*
 * Writes the group-details request as the header followed by the 32-byte group id. The setter only
 * takes an id of exactly that length.
 */
#pragma once
// Asks for a group's details (0x1600).
#include <string>
#include <string_view>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class GroupDetailPDU : public BasePDU {
 public:
  GroupDetailPDU() : BasePDU(kCmdGroupDetail) {}

  PDUId m_groupId{};

  void setGroupId(std::string_view id) { copyId(m_groupId, id); }
  std::string getGroupId() const { return idText(m_groupId); }

  bool encode(Bytes& buffer) override {
    BasePDU::encode(buffer);
    appendNSData(m_groupId, buffer);
    return encodeFinish(buffer);
  }
};

}  // namespace ql
