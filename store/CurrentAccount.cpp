/*
 * Keeps one process-wide hook behind a mutex and asks it who is logged in.
 */
#include "store/CurrentAccount.h"

#include <mutex>

namespace ql {

namespace {

std::mutex hookMutex;
CurrentAccount::Hook& hook() {
  static CurrentAccount::Hook* installed = new CurrentAccount::Hook();
  return *installed;
}

}  // namespace

void CurrentAccount::setHook(Hook newHook) {
  std::lock_guard lock(hookMutex);
  hook() = std::move(newHook);
}

std::optional<std::string> CurrentAccount::loggedInAccountId() {
  // The hook is copied under the lock and called outside it, so a hook may call setHook without
  // deadlocking.
  Hook current;
  {
    std::lock_guard lock(hookMutex);
    current = hook();
  }
  return current ? current() : std::nullopt;
}

}  // namespace ql
