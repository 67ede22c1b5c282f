#include "foundation/ToastHook.h"

#include <mutex>

namespace ql {
namespace {
std::mutex g_mutex;
ToastHook::Hook& hook() {
  static ToastHook::Hook* h = new ToastHook::Hook();
  return *h;
}
}  // namespace

void ToastHook::install(Hook h) {
  std::lock_guard lock(g_mutex);
  hook() = std::move(h);
}

void ToastHook::show(const std::string& text, int durationCode) {
  Hook h;
  {
    std::lock_guard lock(g_mutex);
    h = hook();
  }
  if (h) h(text, durationCode);
}

}  // namespace ql
