// The demo's login step: a demo-school teacher logs in by password on the login screen against
// the in-process peer. The screen is shown on the app's stack, the user name and password are
// typed and "登录" tapped; when the reply lists several accounts the picker shows and the first is
// confirmed. Each screen passed is printed, then the record file (no secrets in it) and the
// personal page. Each wait is on a real condition and fails with a line saying what is missing.
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "account/IndividualViewController.h"
#include "account/LoginViewController.h"
#include "account/LoginViewControllerLayout.h"
#include "app/Commands.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testing/Settle.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(10);

bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }

bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "login", what); }

bool run(peer::Peer& service, std::ostream& out) {
  const auto user = service.school().user(peer::kWangId);
  if (!user) return fail(out, "no such teacher in the demo school");
  const std::string username = user->value("username", "");

  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  if (nav->topViewController() != main) nav->push(main, false);
  main->setupMainController();
  printScreen(out, "main frame (visitor)");

  auto login = std::make_shared<LoginViewController>();
  nav->push(login, false);
  printScreen(out, "login screen");

  auto& l = *login->layout();
  if (login->isVerifyCodeLogin) login->normalLogin(nullptr);
  ui::driver::type(l.usernameEdit, username);
  ui::driver::type(l.passwordEdit, service.school().password(peer::kWangId));
  ui::driver::tap(l.loginBtn);
  out << "\n(" << username << " taps 登录)\n";
  if (!wait([&] { return !login->loading(); })) return fail(out, "no reply to the login");
  if (!l.uIPickerView->isHidden()) {
    printScreen(out, "account picker");
    ui::driver::tap(l.uIPickerViewBarOkBtn);
    out << "\n(confirms the first account)\n";
  }
  // The screen pops itself with animation.
  wait([&] { return login->appearanceState() == ui::AppearanceState::Disappeared; });
  if (nav->topViewController() != main || !LoginedUser::isLogined()) {
    return fail(out, "nobody logged in on the main frame");
  }
  printScreen(out, "main frame (" + LoginedUser::getLoginedUser()->name.value_or("") + ")");
  if (!wait([] { return LoginedUser::getLoginedUser()->logId.has_value(); })) {
    return fail(out, "no login report id");
  }
  out << "\nlogin report: logId " << LoginedUser::getLoginedUser()->logId.value_or("-") << "\n";
  out << "\n== " << LoginedUser::kRecordFileName << " ==\n"
      << platform::readFile(LoginedUser::recordFile()).value_or("(missing)\n");

  // The "我" tab: the personal page of the logged-in teacher.
  auto personal = IndividualViewController::sharedController();
  nav->push(personal, false);
  if (!test::settleApp()) return fail(out, "the personal page's requests never ended");
  printScreen(out, "我 (personal page)");
  nav->pop(false);
  return true;
}

}  // namespace

int demoLogin(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
