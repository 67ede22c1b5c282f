/*
 * Reads and writes an exit reply in one fixed layout: a success byte and two 32-byte ids. Unlike
 * the create reply, the ids are present whatever the success value. Encoding the decoded values
 * reproduces the same bytes, which the round-trip test relies on.
 */
#pragma once
// The server's answer to an exit (0x80001501): success, group and account, always all three.
#include <string>
#include <string_view>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class GroupExitRespPDU : public BasePDU {
 public:
  GroupExitRespPDU() : BasePDU(kCmdGroupExitResp) {}

  uint8_t m_success = 0;
  PDUId m_groupId{};
  PDUId m_accountId{};

  void setGroupId(std::string_view id) { copyId(m_groupId, id); }
  void setAccountId(std::string_view id) { copyId(m_accountId, id); }
  std::string getGroupId() const { return idText(m_groupId); }
  std::string getAccountId() const { return idText(m_accountId); }

  bool encode(Bytes& buffer) override {
    BasePDU::encode(buffer);
    appendByte(m_success, buffer);
    appendNSData(m_groupId, buffer);
    appendNSData(m_accountId, buffer);
    return encodeFinish(buffer);
  }
  bool decode(std::span<const uint8_t> data) override {
    if (!BasePDU::decode(data)) return false;
    m_success = decodeByte();
    decodeBytes(m_groupId);
    decodeBytes(m_accountId);
    return decodeFinish();
  }
};

}  // namespace ql
