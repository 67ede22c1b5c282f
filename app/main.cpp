// The `qingluo` executable: the demo against the bundled local peer, the peer alone, and the
// client against a configured service.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/Commands.h"

namespace {
void usage(std::ostream& out) {
  out << "usage: qingluo --version\n"
         "       qingluo demo               walk the client's main roads against a local peer\n"
         "       qingluo peer [--http-port N] [--msg-port N]\n"
         "                                  run the local service until SIGINT/SIGTERM\n"
         "       qingluo client [--config FILE] [--peer]\n"
         "                                  start the client against a configured service\n"
         "                                  (--peer: against the bundled local peer)\n";
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // With no arguments, prints usage to stderr and returns 2; with -h or --help, prints it to
  // stdout and returns 0.
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    usage(args.empty() ? std::cerr : std::cout);
    return args.empty() ? 2 : 0;
  }
  const std::string cmd = args[0];
  // Hands the subcommand only the words after its name, so its own parser starts at its first
  // flag.
  std::vector<std::string> rest(args.begin() + 1, args.end());
  // --version is recognised only as the first word; after any other command it reaches that
  // command's own parser.
  if (cmd == "--version") {
    std::cout << "qingluo " << QL_VERSION << "\n";
    return 0;
  }
  if (cmd == "demo") return ql::app::runDemo(rest);
  if (cmd == "peer") return ql::app::runPeer(rest);
  if (cmd == "client") return ql::app::runClient(rest);
  // An unknown command returns 2, the same code as a usage error.
  std::cerr << "qingluo: unknown command '" << cmd << "'\n";
  usage(std::cerr);
  return 2;
}
