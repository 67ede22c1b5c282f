/*
 * Writes and reads the login request in the same field order. encode fails as soon as a field is
 * too long for its one-byte count. decode turns unreadable texts into empty strings and keeps
 * reading.
 */
#include "msgclient/proto/LoginPDU.h"

#include <algorithm>

namespace ql {

void LoginPDU::setTimestamp(std::string_view text) {
  if (text.size() != kTimeStampLength) return;
  std::copy(text.begin(), text.end(), m_TimeStamp.begin());
}

bool LoginPDU::encode(Bytes& buffer) {
  BasePDU::encode(buffer);
  appendByte(m_LoginType, buffer);
  if (!appendNSString(m_Token, buffer)) return false;
  if (!appendNSString(m_Name, buffer)) return false;
  appendBytes(m_TimeStamp.data(), m_TimeStamp.size(), buffer);
  if (m_ExtInfo.size() > 255) return failEncode("login: extended information over 255 bytes");
  appendByte(static_cast<uint8_t>(m_ExtInfo.size()), buffer);
  appendNSData(m_ExtInfo, buffer);
  return encodeFinish(buffer);
}

bool LoginPDU::decode(std::span<const uint8_t> data) {
  if (!BasePDU::decode(data)) return false;
  m_LoginType = decodeByte();
  m_Token = decodeNSString().value_or("");
  m_Name = decodeNSString().value_or("");
  decodeBytes(m_TimeStamp);
  // The one-byte length limits the extended information to 255 bytes, matching encode's check.
  uint8_t extLength = decodeByte();
  m_ExtInfo = decodeNSData(extLength);
  return decodeFinish();
}

}  // namespace ql
