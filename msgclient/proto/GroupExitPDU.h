/*
 * Writes an exit request as the header, the 32-byte group id and the 32-byte account id. Ids of
 * any other length leave the zero-filled fields unchanged, so they go out as zeros.
 */
#pragma once
// Removes an account from a group (0x1501).
#include <string>
#include <string_view>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class GroupExitPDU : public BasePDU {
 public:
  GroupExitPDU() : BasePDU(kCmdGroupExit) {}

  PDUId m_groupId{};
  PDUId m_accountId{};

  void setGroupId(std::string_view id) { copyId(m_groupId, id); }
  void setAccountId(std::string_view id) { copyId(m_accountId, id); }
  std::string getGroupId() const { return idText(m_groupId); }
  std::string getAccountId() const { return idText(m_accountId); }

  bool encode(Bytes& buffer) override {
    BasePDU::encode(buffer);
    appendNSData(m_groupId, buffer);
    appendNSData(m_accountId, buffer);
    return encodeFinish(buffer);
  }
};

}  // namespace ql
