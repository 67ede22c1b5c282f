#pragma once
// The one network flag of the app: true at start; the shell's reachability handling sets it and
// the message client manager reads and writes this same flag (there is no second copy).
namespace ql {

class NetworkState {
 public:
  static bool networkEnabled();
  static void setNetworkEnabled(bool enabled);
};

}  // namespace ql
