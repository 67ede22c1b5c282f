/*
 * Setters keep the caller's strings for the response handler and build their wire forms. encode
 * checks the member ids and the list size before writing anything. It then writes the flag, the
 * group id only when adding, the counted ids and the length-prefixed name.
 */
#include "msgclient/proto/GroupCreatePDU.h"

#include <algorithm>
#include <limits>

namespace ql {

void GroupCreatePDU::setGroupId(std::string_view id) {
  groupIdStr = std::string(id);
  copyId(m_groupId, id);
}

void GroupCreatePDU::setMemberAccountIds(const std::vector<std::string>& ids) {
  memberAccountIdArray = ids;
  // Clamped to INT16_MAX. encode refuses longer lists, so the clamped count is never written.
  m_memberCount = static_cast<int16_t>(std::min<size_t>(ids.size(), INT16_MAX));
  m_memberAccountIds.clear();
  for (const auto& id : ids)
    m_memberAccountIds.insert(m_memberAccountIds.end(), id.begin(), id.end());
}

void GroupCreatePDU::setGroupName(std::string_view name) {
  groupNameStr = std::string(name);
  m_groupName.assign(name.begin(), name.end());
  m_groupNameLength = static_cast<int16_t>(std::min<size_t>(name.size(), INT16_MAX));
}

bool GroupCreatePDU::checkFields() {
  for (const auto& id : memberAccountIdArray)
    if (!requireIdWidth(id, "member id")) return false;
  return true;
}

bool GroupCreatePDU::encode(Bytes& buffer) {
  if (!checkFields()) return false;
  if (memberAccountIdArray.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
    return failEncode("member list of " + std::to_string(memberAccountIdArray.size()) +
                      " exceeds a 16-bit count");
  BasePDU::encode(buffer);
  appendByte(m_isNew, buffer);
  // An add (0) names its target group and a create leaves it out, which makes an add 32 bytes
  // longer.
  if (m_isNew == 0) appendNSData(m_groupId, buffer);
  appendshort(m_memberCount, buffer);
  if (m_memberCount > 0) appendNSData(m_memberAccountIds, buffer);
  if (!appendCount16(m_groupName.size(), "group name", buffer)) return false;
  appendNSData(m_groupName, buffer);
  return encodeFinish(buffer);
}

}  // namespace ql
