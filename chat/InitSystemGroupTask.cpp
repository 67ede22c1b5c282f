/*
 * Turns the reply of the class-group request into stored state. The reply must be an object whose
 * "success" reads as "true" or "1", and "classGroupArray", when present and not null, must be a
 * list. storeGroup handles each element: it writes the group, replaces its members, adds or
 * updates the account's conversation row and starts a user cache fill. Elements without a usable
 * group id are logged and skipped without failing the reply.
 */
#include "chat/InitSystemGroupTask.h"

#include "foundation/GetUserTask.h"
#include "foundation/StringUtils.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/MsgGroupMemberDao.h"
#include "store/MsgListDao.h"

namespace ql {

namespace {

// Stores one class group of the reply; false when the element is not usable.
bool storeGroup(const Json& element, const std::string& account) {
  // The id must be a non-empty JSON string; elements that are not objects, or have no such id,
  // store nothing.
  if (!element.is_object()) return false;
  const auto groupId = StringUtils::memberText(element, "groupId");
  if (Validators::isEmpty(groupId) || !element["groupId"].is_string()) return false;
  MsgGroupItem group;
  group.uuid = groupId;
  group.name = StringUtils::memberText(element, "groupName");
  group.memberHash = StringUtils::memberText(element, "memberHash");
  // The test shows that an already stored group keeps its type 0 after this call.
  group.type = 1;
  MsgGroupDao::addOrModifyGroup(group);

  std::string accountIds;
  auto ids = element.find("accountIds");
  // accountIds is used only when it is text; a number leaves the list empty, so the stored members
  // stay.
  if (ids != element.end() && ids->is_string()) accountIds = ids->get<std::string>();
  std::vector<std::string> members;
  for (const auto& id : StringUtils::split(accountIds, ",").value_or(std::vector<std::string>{})) {
    if (Validators::isNotEmpty(id)) members.push_back(id);
  }
  // The reply is the whole member list: members who left go too. An empty list keeps the stored.
  if (!members.empty()) MsgGroupMemberDao::replaceGroupMembers(groupId, members);

  const auto now = platform::MainLoop::main().now();
  const auto last = MsgDetailDao::getLastMsgByAccountId(account, groupId);
  MsgListItem row;
  row.toId = groupId;
  row.toType = 2;
  row.accountId = account;
  // The row takes the receive time of the last stored message of this group when there is one,
  // otherwise now.
  row.modifyTime = last && last->receiveTime ? *last->receiveTime : now;
  row.contactModifyTime = now;
  MsgListDao::addOrModifyMsgList(row);

  if (!accountIds.empty()) {
    // The empty callback means the task's result never waits on the cache fill.
    std::make_shared<GetUserTask>()->cacheIfNotExistUser(accountIds, [](const TaskResult&) {});
  }
  return true;
}

}  // namespace

std::optional<TaskResult> InitSystemGroupTask::onResult(const Json& reply) {
  // A reply that is not an object fails with no message.
  if (!reply.is_object()) return TaskResult{false, std::nullopt, {}};
  const auto message = StringUtils::memberText(reply, "message");
  const std::string success =
      reply.contains("success") ? StringUtils::toString(reply["success"]) : "";
  // The test also accepts JSON true and the number 1 here, as both pass through toString.
  if (success != "true" && success != "1") return TaskResult{false, message, {}};
  auto groups = reply.find("classGroupArray");
  if (groups != reply.end() && !groups->is_null() && !groups->is_array()) {
    QL_LOGE("classGroupArray is not a list");
    return TaskResult{false, std::string(kMalformedText), {}};
  }
  auto user = LoginedUser::getLoginedUser();
  // Without a logged-in user, rows are stored under an empty account.
  const std::string account = user ? user->accountId.value_or("") : "";
  if (groups != reply.end() && groups->is_array()) {
    for (size_t i = 0; i < groups->size(); ++i) {
      if (!storeGroup((*groups)[i], account)) QL_LOGE("class group {} skipped: no group id", i);
    }
  }
  return TaskResult{true, message, Json::object()};
}

}  // namespace ql
