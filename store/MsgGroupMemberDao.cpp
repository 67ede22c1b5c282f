/*
 * Keeps group memberships in Msg_group_member, one row per group and account pair. Every add goes
 * through replace, which deletes the pair before inserting it, so adding a pair again still leaves
 * one row. The batch, replace-all and single add run inside writing after willChange and return
 * the commit's result. The two removals return true without committing.
 */
#include "store/MsgGroupMemberDao.h"

#include "foundation/Validators.h"

namespace ql {

namespace {

constexpr const char* kInsert =
    "INSERT INTO \"Msg_group_member\" (\"group_id\", \"account_id\") VALUES (?,?)";
constexpr const char* kDeletePair =
    "DELETE FROM \"Msg_group_member\" WHERE \"group_id\" = ? AND \"account_id\" = ?";
constexpr const char* kDeleteGroup = "DELETE FROM \"Msg_group_member\" WHERE \"group_id\" = ?";
constexpr const char* kGroupIds =
    "SELECT \"group_id\" FROM \"Msg_group_member\" WHERE \"account_id\" = ?";

}  // namespace

// Runs no transaction or commit of its own; each caller calls it inside writing after willChange.
// With a blank group or account the delete is skipped, but the insert still runs.
void MsgGroupMemberDao::replace(const MsgGroupMemberItem& item) {
  if (!Validators::isEmpty(item.groupId) && !Validators::isEmpty(item.accountId)) {
    Query(kDeletePair).bind(item.groupId).bind(item.accountId).run();
  }
  Query(kInsert).bind(item.groupId).bind(item.accountId).run();
}

bool MsgGroupMemberDao::addGroupMemberBatch(const std::vector<MsgGroupMemberItem>& items) {
  // Refused before the store is touched.
  if (items.empty()) return false;
  return writing("addGroupMemberBatch", false, [&] {
    store().willChange();
    for (const auto& item : items) replace(item);
    return store().commit();
  });
}

bool MsgGroupMemberDao::replaceGroupMembers(const Text& groupId,
                                            const std::vector<std::string>& accountIds) {
  if (Validators::isEmpty(groupId) || accountIds.empty()) return false;
  return writing("replaceGroupMembers", false, [&] {
    store().willChange();
    // Clears the group first, in the same change as the inserts. Example: members a and b replaced
    // by b and c leaves b and c. A list with x twice leaves one x row, since replace deletes
    // before it inserts.
    Query(kDeleteGroup).bind(groupId).run();
    for (const auto& id : accountIds) replace(MsgGroupMemberItem{groupId, id});
    return store().commit();
  });
}

// There is no blank check here, so a blank item is inserted by replace.
bool MsgGroupMemberDao::addOrModifyGroupMember(const MsgGroupMemberItem& item) {
  return writing("addOrModifyGroupMember", false, [&] {
    store().willChange();
    replace(item);
    return store().commit();
  });
}

bool MsgGroupMemberDao::removeGroupMember(const Text& groupId, const Text& accountId) {
  if (Validators::isEmpty(groupId) || Validators::isEmpty(accountId)) return false;
  return writing("removeGroupMember", false, [&] {
    store().willChange();
    Query(kDeletePair).bind(groupId).bind(accountId).run();
    // True even when no row matched.
    return true;
  });
}

bool MsgGroupMemberDao::removeGroupMemberByGroupId(const Text& groupId) {
  if (Validators::isEmpty(groupId)) return false;
  return writing("removeGroupMemberByGroupId", false, [&] {
    store().willChange();
    Query(kDeleteGroup).bind(groupId).run();
    return true;
  });
}

std::vector<std::string> MsgGroupMemberDao::getGroupIdsByAccountId(const Text& accountId) {
  if (Validators::isEmpty(accountId)) return {};
  return reading("getGroupIdsByAccountId", std::vector<std::string>(), [&] {
    std::vector<std::string> ids;
    Query q(kGroupIds);
    q.bind(accountId);
    while (q.next()) {
      // Rows whose group_id reads as empty are skipped.
      if (auto id = q.text(0)) ids.push_back(std::move(*id));
    }
    return ids;
  });
}

}  // namespace ql
