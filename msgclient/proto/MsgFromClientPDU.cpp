/*
 * Encodes an outgoing chat message in a fixed order: the id check, the base header, the body
 * fields, then encodeFinish. encodeBody writes the body fields in wire order and fills the two
 * length members as it goes.
 */
#include "msgclient/proto/MsgFromClientPDU.h"

#include "msgclient/proto/MsgKinds.h"

namespace ql {

bool MsgFromClientPDU::checkFields() { return requireAddressIds(m_ToID, m_FromAccountId); }

bool MsgFromClientPDU::encode(Bytes& buffer) {
  // The && chain stops at the first false, and checkFields runs before anything is written. A
  // refused id therefore leaves the caller's buffer exactly as it was.
  return checkFields() && BasePDU::encode(buffer) && encodeBody(buffer) && encodeFinish(buffer);
}

bool MsgFromClientPDU::encodeBody(Bytes& buffer) {
  appendint(m_ToType, buffer);
  appendNSStringUTF8(m_ToID, buffer);
  appendint(m_MsgType, buffer);
  // The byte count goes on the wire before the bytes. If appendCount32 refuses the size, the
  // method returns false before the content is written.
  if (!appendCount32(m_Content.size(), "content", buffer)) return false;
  m_ContentLength = static_cast<int32_t>(m_Content.size());
  appendNSData(m_Content, buffer);
  // A text message carries no format field, so a format set on a text PDU is never written.
  if (m_MsgType != MsgType::kText) {
    if (!appendCount16(m_FileFormat.size(), "file format", buffer)) return false;
    m_FileFormatLength = static_cast<int16_t>(m_FileFormat.size());
    appendNSStringUTF8(m_FileFormat, buffer);
  }
  if (m_FromAccountId) appendNSStringUTF8(*m_FromAccountId, buffer);
  return true;
}

}  // namespace ql
