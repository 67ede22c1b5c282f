#pragma once
// Group memberships: one row per (group, account) pair, whoever is logged in.
#include <string>
#include <vector>

#include "store/BaseDao.h"
#include "store/MsgGroupItem.h"

namespace ql {

class MsgGroupMemberDao : public BaseDao {
 public:
  // Each pair replaced in list order, all in one transaction. NO for an empty list.
  static bool addGroupMemberBatch(const std::vector<MsgGroupMemberItem>& items);
  static bool addOrModifyGroupMember(const MsgGroupMemberItem& item);
  // The group's members become exactly these ids, in one transaction. NO for a blank group or an
  // empty list (the stored members stay).
  static bool replaceGroupMembers(const Text& groupId, const std::vector<std::string>& accountIds);
  // Neither commits.
  static bool removeGroupMember(const Text& groupId, const Text& accountId);
  static bool removeGroupMemberByGroupId(const Text& groupId);
  static std::vector<std::string> getGroupIdsByAccountId(const Text& accountId);

 private:
  static void replace(const MsgGroupMemberItem& item);
};

}  // namespace ql
