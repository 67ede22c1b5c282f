/*
 * Reads the logged-in user from LoginedUser on every call, so each answer reflects the current
 * login without caching.
 */
#include "msgclient/MsgAccount.h"

#include "foundation/Validators.h"
#include "store/LoginedUser.h"

namespace ql {

std::optional<std::string> MsgAccount::accountId() {
  auto user = LoginedUser::getLoginedUser();
  if (!user || Validators::isEmpty(user->accountId)) return std::nullopt;
  return user->accountId;
}

std::string MsgAccount::userId() {
  auto user = LoginedUser::getLoginedUser();
  return user && user->userId ? *user->userId : std::string();
}

}  // namespace ql
