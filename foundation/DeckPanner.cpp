/*
 * Holds one process-wide hook and forwards each panning-view request to it; requests before
 * setHook do nothing.
 */
#include "foundation/DeckPanner.h"

namespace ql {
namespace {
DeckPanner::Hook& hook() {
  static auto* h = new DeckPanner::Hook();
  return *h;
}
}  // namespace

void DeckPanner::setHook(Hook h) { hook() = std::move(h); }

void DeckPanner::setPanningView(const std::shared_ptr<ui::View>& view) {
  if (hook()) hook()(view);
}

}  // namespace ql
