/*
 * Decodes a group-details reply field by field, checking once at the end, and splits the member
 * bytes into 32-byte ids.
 */
#include "msgclient/proto/GroupDetailRespPDU.h"

#include <algorithm>

namespace ql {

bool GroupDetailRespPDU::decode(std::span<const uint8_t> data) {
  if (!BasePDU::decode(data)) return false;
  decodeBytes(m_groupId);
  m_groupNameLength = decodeshort();
  m_groupName = decodeNSData(m_groupNameLength);
  decodeBytes(m_groupMemberHash);
  m_memberCount = decodeshort();
  // Widened to 64 bits before multiplying. A negative count gives a negative length, which fails
  // the decode.
  m_memberAccountIds = decodeNSData(int64_t{32} * m_memberCount);
  return decodeFinish();
}

std::vector<std::string> GroupDetailRespPDU::getMemberAccountIds() const {
  std::vector<std::string> ids;
  std::span<const uint8_t> all(m_memberAccountIds);
  for (size_t i = 0; i < static_cast<size_t>(std::max<int16_t>(m_memberCount, 0)); ++i) {
    if ((i + 1) * 32 > all.size()) break;
    ids.push_back(bytesText(all.subspan(i * 32, 32)));
  }
  return ids;
}

}  // namespace ql
