/*
 * Holds a process-wide network flag, atomic so any thread can read or set it.
 */
#include "foundation/NetworkState.h"

#include <atomic>

namespace ql {
namespace {
std::atomic<bool> g_enabled{true};
}

bool NetworkState::networkEnabled() { return g_enabled.load(); }
void NetworkState::setNetworkEnabled(bool enabled) { g_enabled.store(enabled); }

}  // namespace ql
