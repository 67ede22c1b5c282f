#include "msgclient/proto/MsgToClientPDU.h"

#include "msgclient/proto/MsgKinds.h"

namespace ql {

bool MsgToClientPDU::decode(std::span<const uint8_t> data) {
  if (!BasePDU::decode(data)) return false;
  decodeBytes(m_FromAccountID);
  m_ToType = decodeint();
  decodeBytes(m_GroupID);
  if (m_ToType == 2) decodeBytes(m_GroupMemberHash);
  m_MsgType = decodeint();
  m_ContentLength = decodeint();
  if (m_ContentLength > 0) m_Content = decodeNSData(m_ContentLength);
  if (m_MsgType != MsgType::kText) {
    m_FileFormatLength = decodeshort();
    m_FileFormat = decodeNSData(m_FileFormatLength);
  }
  m_SendTime = decodelonglongint();
  decodeBytes(m_MsgID);
  decodeBytes(m_ToAccountID);
  return decodeFinish();
}

std::string MsgToClientPDU::getFileFormat() const {
  if (m_MsgType == MsgType::kText) return {};
  return bytesText(m_FileFormat);
}

}  // namespace ql
