/*
 * Reads the logged-in user's account id and returns it only when it is usable as a single folder
 * name, logging an error otherwise.
 */
#include "media/MediaAccount.h"

#include "foundation/FileUtil.h"
#include "platform/log/Log.h"
#include "store/LoginedUser.h"

namespace ql {

std::optional<std::string> MediaAccount::accountId() {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->accountId) return std::nullopt;
  if (!FileUtil::isPlainName(*user->accountId)) {
    QL_LOGE("the account id cannot name a folder");
    return std::nullopt;
  }
  return user->accountId;
}

}  // namespace ql
