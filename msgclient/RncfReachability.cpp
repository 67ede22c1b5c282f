// The reachability question of the protocol helpers, answered by the platform stand-in. It lives
// beside the running client so that the protocol core stays free of the platform.
#include "foundation/ReachabilityUtils.h"
#include "msgclient/proto/RncfUtils.h"

namespace ql {

bool RncfUtils::canReachable(const std::string& host) {
  return ReachabilityUtils::canReachable(host);
}

}  // namespace ql
