/*
 * Keeps the local groups, member rows and conversation list in step with the server's answers to
 * group create or add, exit and detail requests, then posts a notice named after each response.
 * Each handler returns at once when the PDU is not its own response type. Create and exit post a
 * failure notice and store nothing when m_success is 0. Create takes the group name and member
 * list from the request recorded with its answer. Detail replaces the member list with the
 * server's and hands the stored type and model on in its notice.
 */
#include "msgclient/GroupRespPDUHandle.h"

#include <algorithm>

#include "foundation/SecurityUtils.h"
#include "foundation/StringUtils.h"
#include "msgclient/MsgAccount.h"
#include "msgclient/proto/GroupCreatePDU.h"
#include "msgclient/proto/GroupCreateRespPDU.h"
#include "msgclient/proto/GroupDetailRespPDU.h"
#include "msgclient/proto/GroupExitRespPDU.h"
#include "platform/loop/MainLoop.h"
#include "store/AppHooks.h"
#include "store/MsgGroupDao.h"
#include "store/MsgGroupMemberDao.h"
#include "store/MsgListDao.h"

namespace ql {
namespace {

// One row per id, each paired with the group id; with no ids the batch call is skipped.
void storeMembers(const std::string& groupId, const std::vector<std::string>& ids) {
  std::vector<MsgGroupMemberItem> rows;
  rows.reserve(ids.size());
  for (const auto& id : ids) rows.push_back({groupId, id});
  if (!rows.empty()) MsgGroupMemberDao::addGroupMemberBatch(rows);
}

// The ids go to the hook joined with ",", and the empty callback means nothing waits on the fill.
void fillUserCache(const std::vector<std::string>& ids) {
  AppHooks::shared().cacheIfNotExistUser(StringUtils::compose(ids, ","), [] {});
}

}  // namespace

// Takes the ids by value so the sort leaves the caller's list as it was. For example, {"b1", "a1",
// "A1"} sorts to "A1,a1,b1", and that string is digested.
std::string groupMemberHash(std::vector<std::string> memberIds) {
  std::sort(memberIds.begin(), memberIds.end());  // byte order: upper case before lower case
  return SecurityUtils::md5HexDigest(StringUtils::compose(memberIds, ","));
}

void GroupCreateRespPDUHandle::onHandle(BasePDU& base) {
  auto* r = dynamic_cast<GroupCreateRespPDU*>(&base);
  if (!r) return;
  // On failure nothing is written; the notice only carries the failed result.
  if (r->m_success == 0) {
    post("GroupCreateRespPDU_NOTICE", notice(false));
    return;
  }
  const std::string groupId = r->getGroupId();
  // Null when no history item came with the answer, or when the recorded PDU is not a create
  // request.
  auto* q =
      pDUHistoryItem() ? dynamic_cast<GroupCreatePDU*>(pDUHistoryItem()->m_PDU.get()) : nullptr;
  // Without the request there is no name and no member list to store: announce only.
  if (q) {
    MsgGroupItem group;
    group.uuid = groupId;
    group.name = q->groupNameStr;
    // A group made through this handler is always stored with type 0.
    group.type = 0;
    // A new group's hash is that of the requested members; an addition carries only the new
    // members, so the server's hash of the whole group is the one that is right.
    group.memberHash =
        q->m_isNew ? groupMemberHash(q->memberAccountIdArray) : r->getGroupMemberHash();
    MsgGroupDao::addOrModifyGroup(group);
    // On an addition these are only the new members, so the rows already stored stay and the new
    // ones are added.
    storeMembers(groupId, q->memberAccountIdArray);
    MsgListItem row;
    row.toId = groupId;
    // A toType of 2 marks a conversation with a group rather than with one account.
    row.toType = 2;
    row.accountId = MsgAccount::accountId();
    // Both times get the same main-loop instant.
    row.modifyTime = row.contactModifyTime = platform::MainLoop::main().now();
    MsgListDao::addOrModifyMsgList(row);
    fillUserCache(q->memberAccountIdArray);
  }
  // Success is announced with the group id even when the request was not found and nothing was
  // stored.
  MsgNotice n = notice(true);
  n.values["groupId"] = groupId;
  post("GroupCreateRespPDU_NOTICE", n);
}

void GroupExitRespPDUHandle::onHandle(BasePDU& base) {
  auto* r = dynamic_cast<GroupExitRespPDU*>(&base);
  if (!r) return;
  if (r->m_success == 0) {
    post("GroupExitRespPDU_NOTICE", notice(false));
    return;
  }
  // The caller's context gives the conversation to drop; with no context the conversation row
  // stays, and a missing key becomes an empty string.
  if (const auto* ctx = context<Json>()) {
    MsgListDao::removeMsgListByAccountId(ctx->value("accountId", std::string()),
                                         ctx->value("groupId", std::string()));
  }
  // The member row is removed using the group and account the server names.
  MsgGroupMemberDao::removeGroupMember(r->getGroupId(), r->getAccountId());
  // The deletions are committed before the success notice is posted.
  BaseDao::commit();
  post("GroupExitRespPDU_NOTICE", notice(true));
}

void GroupDetailRespPDUHandle::onHandle(BasePDU& base) {
  auto* r = dynamic_cast<GroupDetailRespPDU*>(&base);
  if (!r) return;
  auto group = std::make_shared<MsgGroupItem>();
  group->uuid = r->getGroupId();
  group->name = r->getGroupName();
  group->memberHash = r->getGroupMemberHash();
  group->memberAccountIds = r->getMemberAccountIds();
  // The group is written first and then read back, so the stored type and model, which the detail
  // does not carry, reach the notice's item.
  MsgGroupDao::addOrModifyGroup(*group);
  if (auto stored = MsgGroupDao::getGroupById(group->uuid)) {
    group->type = stored->type;
    group->model = stored->model;
  }
  // Every member row of the group is dropped before the server's list is added, so members known
  // only locally disappear.
  MsgGroupMemberDao::removeGroupMemberByGroupId(group->uuid);
  storeMembers(*group->uuid, group->memberAccountIds);
  BaseDao::commit();
  fillUserCache(group->memberAccountIds);
  MsgNotice n = notice(true);
  // The notice carries the member ids in the server's order, not sorted.
  n.msgGroupItem = group;
  post("GroupDetailRespPDU_NOTICE", n);
}

}  // namespace ql
