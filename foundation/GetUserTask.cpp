/*
 * Turns the "userList" array of a reply into UserItem records, stores them in the user cache in
 * one batch and hands them on in the TaskResult. cacheIfNotExistUser checks the comma-separated
 * ids against the cache. It passes only the missing ones to cacheUser, which sends them as "ids"
 * through excute.
 */
#include "foundation/GetUserTask.h"

#include <algorithm>

#include "foundation/StringUtils.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "store/UserDao.h"

namespace ql {

std::optional<TaskResult> GetUserTask::onResult(const Json& reply) {
  std::vector<UserItem> users;
  // A reply that is not an object, or that lacks an array "userList", yields no users and so a
  // false result.
  auto list = reply.is_object() ? reply.find("userList") : reply.end();
  if (reply.is_object() && list != reply.end() && list->is_array()) {
    for (const auto& entry : *list) {
      if (!entry.is_object() || Validators::isEmpty(StringUtils::memberText(entry, "accountId")))
        continue;
      UserItem user;
      user.accountId = StringUtils::memberText(entry, "accountId");
      user.userId = StringUtils::memberText(entry, "id");
      user.username = StringUtils::memberText(entry, "userName");
      user.name = StringUtils::memberText(entry, "userRealName");
      user.ownerType = static_cast<int32_t>(
          entry.contains("ownerType") ? StringUtils::toInteger(entry["ownerType"]) : 0);
      user.extInfo = StringUtils::memberText(entry, "message");
      user.headIcon = StringUtils::memberText(entry, "headIcon");
      // When the record was fetched: the chat title asks again once it is stale.
      user.updateTime = platform::MainLoop::main().now();
      users.push_back(std::move(user));
    }
  }
  // Nothing is written to the cache when no entry had an accountId.
  if (users.empty()) return TaskResult{false, std::nullopt, {}};
  UserDao::addOrModifyUserBatch(users);
  return TaskResult{true, std::nullopt, std::move(users)};
}

void GetUserTask::cacheUser(const std::string& accountIds, Callback callback) {
  excute(
      Json{{"ids", accountIds}},
      [callback](const TaskResult& result) {
        if (callback) callback(result);
      },
      [callback](const std::optional<TaskResult>& result) {
        // An absent result reaches the callback as a default TaskResult, so the caller is answered
        // either way.
        if (callback) callback(result.value_or(TaskResult{}));
      });
}

void GetUserTask::cacheIfNotExistUser(const std::string& accountIds, Callback callback) {
  // Captures callback by reference; every call to it happens within this function.
  auto fail = [&callback] {
    if (callback) callback(TaskResult{});
  };
  if (Validators::isEmpty(accountIds)) {
    QL_LOGI("cacheIfNotExistUser：accountIds空");
    return fail();
  }
  auto ids = StringUtils::split(accountIds, ",");
  if (!ids || ids->empty()) {
    QL_LOGI("cacheIfNotExistUser：accountArray空");
    return fail();
  }
  auto cached = UserDao::getAccountIdsByAccountIds(*ids).value_or(std::vector<std::string>());
  std::vector<std::string> missing;
  for (const auto& id : *ids) {
    // Example: ids "a,b,c" with "b" cached leaves "a,c" to fetch. When every id is cached, the
    // callback gets a default TaskResult and nothing is sent.
    if (std::find(cached.begin(), cached.end(), id) == cached.end()) missing.push_back(id);
  }
  if (missing.empty()) {
    QL_LOGI("无新缓存用户");
    return fail();
  }
  const std::string joined = StringUtils::compose(missing, ",");
  QL_LOGI("新缓存用户：{}", joined);
  cacheUser(joined, std::move(callback));
}

}  // namespace ql
