#include <iostream>

#include "app/Commands.h"
#include "platform/config/Config.h"
#include "platform/loop/MainLoop.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::app {

int runDemo(const std::vector<std::string>&) {
  std::cout << "青萝学 demo\n";
  std::cout << "platform: main loop, notifications, settings, keychain and folders are ready\n";
  // Until the welcome screen exists, the launch event goes out at start-up.
  if (int rc = demoLaunchStatistics(std::cout)) return rc;
  std::cout << "not yet here: the client's screens; nothing more to walk\n";
  return 0;
}

int runClient(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[0] != "--config") {
    std::cerr << "usage: qingluo client --config FILE\n";
    return 2;
  }
  if (!platform::Config::shared().load(std::filesystem::path(args[1]))) {
    std::cerr << "qingluo client: cannot read configuration " << args[1] << "\n";
    return 1;
  }
  std::cout << "application server: " << platform::Config::shared().string("appServer") << "\n";
  std::cerr << "qingluo client: the client's screens are not built yet\n";
  return 1;
}

}  // namespace ql::app
