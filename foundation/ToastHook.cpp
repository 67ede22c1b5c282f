/*
 * Keeps one process-wide toast hook behind a mutex and calls it on the main loop. A show called
 * off the main thread re-posts itself there with copies of its arguments. Installing an empty hook
 * clears it, and show then does nothing.
 */
#include "foundation/ToastHook.h"

#include <mutex>

#include "platform/loop/MainLoop.h"

namespace ql {
namespace {
std::mutex g_mutex;
ToastHook::PlacedHook& hook() {
  static ToastHook::PlacedHook* h = new ToastHook::PlacedHook();
  return *h;
}
}  // namespace

void ToastHook::install(PlacedHook h) {
  std::lock_guard lock(g_mutex);
  hook() = std::move(h);
}

void ToastHook::install(Hook h) {
  // An empty Hook clears the slot rather than being wrapped, which keeps the emptiness check in
  // show working.
  if (!h) return install(PlacedHook());
  install(PlacedHook([h = std::move(h)](const std::string& text, int duration, const Placement&) {
    h(text, duration);
  }));
}

void ToastHook::show(const std::string& text, int durationCode) {
  show(text, durationCode, Placement{});
}

void ToastHook::show(const std::string& text, int durationCode, Placement placement) {
  if (!platform::MainLoop::main().isMainThread()) {
    platform::dispatchMain(
        [text, durationCode, placement] { show(text, durationCode, placement); });
    return;
  }
  // The hook is copied under the lock and called outside it, so a hook that installs another hook
  // cannot deadlock on the mutex.
  PlacedHook h;
  {
    std::lock_guard lock(g_mutex);
    h = hook();
  }
  if (h) h(text, durationCode, placement);
}

}  // namespace ql
