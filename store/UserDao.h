#pragma once
// The cache of users met in chats and contact lists, keyed by account id.
#include <optional>
#include <string>
#include <vector>

#include "store/BaseDao.h"
#include "store/UserItem.h"

namespace ql {

class UserDao : public BaseDao {
 public:
  // Each user replaced in list order, all in one transaction. NO for an empty list.
  static bool addOrModifyUserBatch(const std::vector<UserItem>& items);
  static bool addOrModifyUser(const UserItem& item);
  // Does not commit.
  static bool removeUserByAccountId(const Text& accountId);
  static std::optional<UserItem> getUserByAccountId(const Text& accountId);
  // The cached ones among `accountIds`, in no particular order; none for an empty list.
  static std::optional<std::vector<std::string>> getAccountIdsByAccountIds(
      const std::vector<std::string>& accountIds);
  static std::vector<UserItem> getUsersByAccountIds(const std::vector<std::string>& accountIds);

 private:
  static void replace(const UserItem& item);
};

}  // namespace ql
