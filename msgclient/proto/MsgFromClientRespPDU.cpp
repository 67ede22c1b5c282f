/*
 * Decodes the acknowledgement as status, length, then the message bytes, read only for a positive
 * length.
 */
#include "msgclient/proto/MsgFromClientRespPDU.h"

namespace ql {

bool MsgFromClientRespPDU::decode(std::span<const uint8_t> data) {
  if (!BasePDU::decode(data)) return false;
  m_success = decodeint();
  m_MessageLength = decodeint();
  if (m_MessageLength > 0) m_Message = decodeNSData(m_MessageLength);
  return decodeFinish();
}

}  // namespace ql
