/*
 * Starts a history load on a user's pull. It refuses once freed or stopped, without a callback, or
 * when the table is gone. It also refuses within kMinSecondsBetweenLoads of the last load on the
 * main loop's clock.
 */
#include "platform/ui/PullHistoryLoader.h"

#include "platform/loop/MainLoop.h"

namespace ql::ui {

bool PullHistoryLoader::pull() {
  if (freed_ || stopped_ || !begin_ || table_.expired()) return false;
  const auto now = platform::MainLoop::main().now();
  if (lastLoad_ && now - *lastLoad_ < std::chrono::duration<double>(kMinSecondsBetweenLoads)) {
    return false;
  }
  // Stamped before begin_ runs, so a pull whose owner is gone still counts for the interval.
  lastLoad_ = now;
  return begin_();
}

void PullHistoryLoader::free() {
  freed_ = true;
  // Dropping begin_ also drops the captured owner pointer.
  begin_ = nullptr;
}

}  // namespace ql::ui
