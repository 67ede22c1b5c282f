/*
 * Encodes the client's video message once checkFields passes: the target type and id, the message
 * type, then the cover and the video each after a 32-bit count, the file format after a 16-bit
 * count unless the type is text, and finally the sender id when one is set.
 */
#include "msgclient/proto/VideoMsgFormClientPDU.h"

#include "msgclient/proto/MsgKinds.h"

namespace ql {

bool VideoMsgFormClientPDU::checkFields() { return requireAddressIds(m_ToID, m_FromAccountId); }

bool VideoMsgFormClientPDU::encode(Bytes& buffer) {
  // Returns before this method appends anything to buffer when the ids do not pass.
  if (!checkFields()) return false;
  BasePDU::encode(buffer);
  appendint(m_ToType, buffer);
  appendNSStringUTF8(m_ToID, buffer);
  appendint(m_MsgType, buffer);
  if (!appendCount32(m_picContent.size(), "cover", buffer)) return false;
  m_picContentLength = static_cast<int32_t>(m_picContent.size());
  appendNSData(m_picContent, buffer);
  if (!appendCount32(m_videoContent.size(), "video", buffer)) return false;
  m_videoContentLength = static_cast<int32_t>(m_videoContent.size());
  appendNSData(m_videoContent, buffer);
  if (m_MsgType != MsgType::kText) {
    if (!appendCount16(m_FileFormat.size(), "file format", buffer)) return false;
    m_FileFormatLength = static_cast<int16_t>(m_FileFormat.size());
    appendNSStringUTF8(m_FileFormat, buffer);
  }
  if (m_FromAccountId) appendNSStringUTF8(*m_FromAccountId, buffer);
  return encodeFinish(buffer);
}

}  // namespace ql
