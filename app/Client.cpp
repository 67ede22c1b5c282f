// `qingluo client`: the client started the way the phone starts it (the class initialisation,
// then the launch through AppDelegate) against the addresses of its configuration, running the
// main loop with the real clock until SIGINT or SIGTERM; then the background and terminate
// lifecycle events run, the store is closed and the process exits 0. With --peer it starts the
// bundled peer first and points the configuration at it. The screen on top of the stack is
// printed whenever it changes.
#include <signal.h>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <iostream>
#include <optional>

#include "app/Commands.h"
#include "platform/config/Config.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/Application.h"
#include "platform/ui/Describe.h"
#include "shell/AppDelegate.h"
#include "testpeer/Peer.h"

namespace ql::app {

int runClient(const std::vector<std::string>& args) {
  std::optional<std::filesystem::path> configFile;
  bool withPeer = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--config" && i + 1 < args.size()) {
      configFile = args[++i];
    } else if (args[i] == "--peer") {
      withPeer = true;
    } else {
      std::cerr << "usage: qingluo client [--config FILE] [--peer]\n";
      return 2;
    }
  }
  if (!platform::Config::shared().load(configFile)) {
    std::cerr << "qingluo client: cannot read configuration " << configFile->string()
              << " (missing, unreadable or not a JSON object)\n";
    return 2;
  }
  std::optional<peer::Peer> service;
  if (withPeer) {
    try {
      service.emplace();
    } catch (const std::exception& e) {
      std::cerr << "qingluo client: the peer did not start: " << e.what() << "\n";
      return 1;
    }
    service->pointConfig();
    std::cout << "peer: " << service->appServerUrl() << std::endl;
  }

  auto& loop = platform::MainLoop::main();
  loop.useRealClock();
  asio::signal_set signals(loop.io(), SIGINT, SIGTERM);
  signals.async_wait([&loop](const asio::error_code& ec, int) {
    if (ec) return;
    auto& app = platform::Application::shared();
    app.enterBackground();
    app.terminate();  // closes the store
    loop.stop();
  });

  AppDelegate::shared();
  platform::Application::shared().launch();
  std::shared_ptr<ui::ViewController> shown;
  auto watch = platform::scheduledTimer(0.2, true, [&shown](platform::Timer&) {
    auto nav = AppDelegate::getNavController();
    auto top = nav ? nav->topViewController() : nullptr;
    if (!top || top == shown || !top->isVisible()) return;
    shown = top;
    std::cout << "\n== " << top->screenName() << " ==\n"
              << ui::describe(AppDelegate::window()) << std::flush;
  });
  loop.run();
  watch->invalidate();
  std::cout << "client stopped" << std::endl;
  return 0;
}

}  // namespace ql::app
