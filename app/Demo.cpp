#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "account/IndividualViewController.h"
#include "account/LoginViewController.h"
#include "account/LoginViewControllerLayout.h"
#include "app/Commands.h"
#include "platform/config/Config.h"
#include "platform/loop/MainLoop.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Describe.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/AppHooks.h"
#include "store/ObjectStore.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

namespace fs = std::filesystem;

void printScreen(const std::string& title) {
  std::cout << "\n== " << title << " ==\n" << ui::describe(AppDelegate::window()) << std::flush;
}

// A demo-school teacher logs in by password on the login screen against the in-process peer:
// the screen is shown on the app's stack, the user name and password are typed and "登录" tapped;
// when the reply lists several accounts the picker shows and the first is confirmed. Each screen
// passed is printed, then the record file (no secrets in it).
bool demoLogin(peer::Peer& service) {
  const std::string teacher = "a1000000000000000000000000000001";
  const std::string username = service.school().user(teacher)->value("username", "");
  auto& loop = platform::MainLoop::main();

  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  if (nav->topViewController() != main) nav->push(main, false);
  main->setupMainController();
  printScreen("main frame (visitor)");

  auto login = std::make_shared<LoginViewController>();
  nav->push(login, false);
  printScreen("login screen");

  auto& l = *login->layout();
  if (login->isVerifyCodeLogin) login->normalLogin(nullptr);
  ui::driver::type(l.usernameEdit, username);
  ui::driver::type(l.passwordEdit, service.school().password(teacher));
  ui::driver::tap(l.loginBtn);
  std::cout << "\n(" << username << " taps 登录)\n";
  if (!loop.runUntil([&] { return !login->loading(); }, std::chrono::seconds(10))) {
    std::cout << "login failed: no reply\n";
    return false;
  }
  if (!l.uIPickerView->isHidden()) {
    printScreen("account picker");
    ui::driver::tap(l.uIPickerViewBarOkBtn);
    std::cout << "\n(confirms the first account)\n";
  }
  // The screen pops itself with animation.
  loop.runUntil([&] { return login->appearanceState() == ui::AppearanceState::Disappeared; },
                std::chrono::seconds(3));
  if (nav->topViewController() != main || !LoginedUser::isLogined()) {
    std::cout << "login failed\n";
    return false;
  }
  printScreen("main frame (" + LoginedUser::getLoginedUser()->name.value_or("") + ")");
  loop.runUntil([] { return LoginedUser::getLoginedUser()->logId.has_value(); },
                std::chrono::seconds(10));
  std::cout << "\nlogin report: logId " << LoginedUser::getLoginedUser()->logId.value_or("-")
            << "\n";
  std::cout << "\n== " << LoginedUser::kRecordFileName << " ==\n"
            << platform::readFile(LoginedUser::recordFile()).value_or("(missing)\n");

  // The "我" tab: the personal page of the logged-in teacher.
  auto personal = IndividualViewController::sharedController();
  nav->push(personal, false);
  loop.runUntil([] { return false; }, std::chrono::milliseconds(50));
  printScreen("我 (personal page)");
  nav->pop(false);
  return true;
}

}  // namespace

int runDemo(const std::vector<std::string>&) {
  std::cout << "青萝学 demo\n";
  // The demo's folders live in a run folder of their own, inside QL_SANDBOX_DIR when it is set,
  // else in the system's temp folder, and are removed at the end. The environment is set before
  // the sandbox is first touched, so that nothing is ever created under the user's home.
  const char* parent = std::getenv("QL_SANDBOX_DIR");
  const fs::path root = (parent && *parent ? fs::path(parent) : fs::temp_directory_path()) /
                        ("qingluo-demo-" + std::to_string(::getpid()));
  ::setenv("QL_SANDBOX_DIR", root.c_str(), 1);
  platform::Sandbox::current().setRoot(root);
  platform::Config::shared().load();
  int status = 0;
  {
    peer::Peer service;
    service.pointConfig();
    if (!ObjectStore::shared().open()) {
      std::cout << "the store cannot be opened\n";
      status = 1;
    } else {
      status = demoLaunch(service, std::cout);
      if (status == 0) status = demoLaunchStatistics(service, std::cout);
      if (status == 0) status = demoLogin(service) ? 0 : 1;
      if (status == 0) status = demoMessages(service, std::cout);
      if (status == 0) status = demoBackgroundAndKick(service, std::cout);
      ObjectStore::shared().close();
    }
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  if (status == 0) {
    std::cout << "\ndemo finished: every step worked\n";
  } else {
    std::cerr << "qingluo demo: a step failed (see the output above)\n";
  }
  return status;
}

}  // namespace ql::app
