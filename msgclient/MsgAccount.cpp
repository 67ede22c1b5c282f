#include "msgclient/MsgAccount.h"

#include "store/CurrentAccount.h"

namespace ql {

std::optional<std::string> MsgAccount::accountId() {
  auto id = CurrentAccount::loggedInAccountId();
  if (!id || id->empty()) return std::nullopt;
  return id;
}

std::string MsgAccount::userId() { return {}; }

}  // namespace ql
