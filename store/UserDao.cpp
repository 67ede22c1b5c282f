/*
 * Caches users in the "Tavu_user" table, one row per non-empty account id. Writes go through
 * writing() with false as the fallback and end with the store's commit, whose result they return.
 * Reads go through reading() with an empty result as the fallback. All statements share one column
 * list, so readUser's indexes follow its order.
 */
#include "store/UserDao.h"

#include "foundation/Validators.h"

namespace ql {

namespace {

#define QL_USER_COLUMNS                                                                    \
  "\"account_id\", \"user_id\", \"username\", \"name\", \"owner_type\", \"update_time\", " \
  "\"ext_info\", \"head_icon\""

constexpr const char* kInsert =
    "INSERT INTO \"Tavu_user\" (" QL_USER_COLUMNS ") VALUES (?,?,?,?,?,?,?,?)";
constexpr const char* kDelete = "DELETE FROM \"Tavu_user\" WHERE \"account_id\" = ?";
constexpr const char* kFind =
    "SELECT " QL_USER_COLUMNS " FROM \"Tavu_user\" WHERE \"account_id\" = ? LIMIT 1";
// json_each expands the one bound parameter, a JSON array, into the IN set. Ids holding quotes
// need no escaping, and each matching row comes back once however often its id repeats.
constexpr const char* kFindIds =
    "SELECT \"account_id\" FROM \"Tavu_user\" WHERE \"account_id\" IN "
    "(SELECT value FROM json_each(?))";
constexpr const char* kFindUsers = "SELECT " QL_USER_COLUMNS
                                   " FROM \"Tavu_user\" WHERE \"account_id\" IN "
                                   "(SELECT value FROM json_each(?))";

#undef QL_USER_COLUMNS

// Indexes 0 to 7 follow the shared column list; fields outside it, such as phone or password, keep
// their defaults.
UserItem readUser(const BaseDao::Query& q) {
  UserItem item;
  item.accountId = q.text(0);
  item.userId = q.text(1);
  item.username = q.text(2);
  item.name = q.text(3);
  item.ownerType = q.int32(4);
  item.updateTime = q.time(5);
  item.extInfo = q.text(6);
  item.headIcon = q.text(7);
  return item;
}

}  // namespace

// The table has no unique key, so the old row is deleted before the insert. An empty account id
// skips the delete, so each such save adds one more row.
void UserDao::replace(const UserItem& item) {
  if (!Validators::isEmpty(item.accountId)) Query(kDelete).bind(item.accountId).run();
  Query(kInsert)
      .bind(item.accountId)
      .bind(item.userId)
      .bind(item.username)
      .bind(item.name)
      .bind(item.ownerType)
      .bind(item.updateTime)
      .bind(item.extInfo)
      .bind(item.headIcon)
      .run();
}

bool UserDao::addOrModifyUserBatch(const std::vector<UserItem>& items) {
  // An empty list returns false before any transaction is opened.
  if (items.empty()) return false;
  return writing("addOrModifyUserBatch", false, [&] {
    store().willChange();
    for (const auto& item : items) replace(item);
    return store().commit();
  });
}

bool UserDao::addOrModifyUser(const UserItem& item) {
  return writing("addOrModifyUser", false, [&] {
    store().willChange();
    replace(item);
    return store().commit();
  });
}

// Returns true whether or not a row matched.
bool UserDao::removeUserByAccountId(const Text& accountId) {
  if (Validators::isEmpty(accountId)) return false;
  return writing("removeUserByAccountId", false, [&] {
    store().willChange();
    Query(kDelete).bind(accountId).run();
    return true;
  });
}

std::optional<UserItem> UserDao::getUserByAccountId(const Text& accountId) {
  if (Validators::isEmpty(accountId)) return std::nullopt;
  return reading("getUserByAccountId", std::optional<UserItem>(), [&]() -> std::optional<UserItem> {
    Query q(kFind);
    q.bind(accountId);
    if (!q.next()) return std::nullopt;
    return readUser(q);
  });
}

std::optional<std::vector<std::string>> UserDao::getAccountIdsByAccountIds(
    const std::vector<std::string>& accountIds) {
  // An empty input gives none, while inputs none of which are cached give an empty list, so
  // callers can tell the two apart.
  if (accountIds.empty()) return std::nullopt;
  return reading("getAccountIdsByAccountIds", std::optional<std::vector<std::string>>(), [&] {
    std::vector<std::string> ids;
    Query q(kFindIds);
    q.bindList(accountIds);
    while (q.next()) {
      if (auto id = q.text(0)) ids.push_back(std::move(*id));
    }
    return std::optional(std::move(ids));
  });
}

std::vector<UserItem> UserDao::getUsersByAccountIds(const std::vector<std::string>& accountIds) {
  if (accountIds.empty()) return {};
  return reading("getUsersByAccountIds", std::vector<UserItem>(), [&] {
    std::vector<UserItem> users;
    Query q(kFindUsers);
    q.bindList(accountIds);
    while (q.next()) users.push_back(readUser(q));
    return users;
  });
}

}  // namespace ql
