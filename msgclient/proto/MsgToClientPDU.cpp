/*
 * Decodes a pushed message field by field in wire order. The toType and msgType values decide
 * whether the member hash and the format are present. The getters turn the raw ids, format and
 * millisecond time into strings and a clock time point.
 */
#include "msgclient/proto/MsgToClientPDU.h"

#include <algorithm>

#include "msgclient/proto/MsgKinds.h"

namespace ql {

bool MsgToClientPDU::decode(std::span<const uint8_t> data) {
  if (!BasePDU::decode(data)) return false;
  decodeBytes(m_FromAccountID);
  m_ToType = decodeint();
  decodeBytes(m_GroupID);
  // Only a group message (toType 2) has the member hash; any other toType leaves it zeroed.
  if (m_ToType == 2) decodeBytes(m_GroupMemberHash);
  m_MsgType = decodeint();
  m_ContentLength = decodeint();
  if (m_ContentLength > 0) m_Content = decodeNSData(m_ContentLength);
  // The format's length is read as int16 and is followed by that many bytes.
  if (m_MsgType != MsgType::kText) {
    m_FileFormatLength = decodeshort();
    m_FileFormat = decodeNSData(m_FileFormatLength);
  }
  m_SendTime = decodelonglongint();
  decodeBytes(m_MsgID);
  decodeBytes(m_ToAccountID);
  return decodeFinish();
}

std::chrono::system_clock::time_point MsgToClientPDU::getSendTime() const {
  using Clock = std::chrono::system_clock;
  constexpr auto kMax = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max());
  // Integer division drops the milliseconds: 1700000000999 becomes 1700000000 s. The clamp keeps
  // the seconds within what system_clock::duration can hold, so INT64_MAX does not overflow.
  const int64_t seconds = std::clamp<int64_t>(m_SendTime / 1000, -kMax.count(), kMax.count());
  return Clock::time_point(std::chrono::seconds(seconds));
}

std::string MsgToClientPDU::getFileFormat() const {
  // The format is "" for a text message even if m_FileFormat holds bytes.
  if (m_MsgType == MsgType::kText) return {};
  return bytesText(m_FileFormat);
}

}  // namespace ql
