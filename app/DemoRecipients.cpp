// The demo's recipients, templates and settings: the logged-in teacher opens the colleague-message
// composer, picks two colleagues in the recipient chooser and a personal template, sends; then
// opens the settings page from the "我" tab and logs out (the stack and the record file printed),
// and logs in again on the login screen so the later steps keep their user. Every wait is on a
// real condition.
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "account/IndividualViewController.h"
#include "account/LoginViewController.h"
#include "account/LoginViewControllerLayout.h"
#include "app/Commands.h"
#include "contacts/ContactTableViewCell.h"
#include "contacts/ContactViewControllerLayout.h"
#include "foundation/TabMenuView.h"
#include "messages/compose/AddressList4TavuMsg.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/MessageEditViewControllerLayout.h"
#include "messages/compose/TavuMsgCell.h"
#include "messages/compose/TemplateViewController.h"
#include "messages/compose/TemplateViewControllerLayout.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "shell/SetupViewController.h"
#include "store/LoginedUser.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

// Every wait in this step gives up after five seconds.
constexpr auto kStepLimit = std::chrono::seconds(5);

// Hands the condition to waitFor with the five-second limit. Callers treat false as a timeout.
bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }

// Reports under the step name "recipients", and every caller returns the result directly.
bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "recipients", what);
}

// Null whenever the top screen is of another type, so the waits use it to detect a screen's
// arrival.
template <class T>
std::shared_ptr<T> top() {
  return std::dynamic_pointer_cast<T>(AppDelegate::getNavController()->topViewController());
}

// Joins the screen names from the bottom of the stack up. For example, two screens A and B give
// "[A, B]", and an empty stack gives "[]".
std::string stack() {
  std::string text;
  for (const auto& vc : AppDelegate::getNavController()->viewControllers()) {
    text += (text.empty() ? "" : ", ") + vc->screenName();
  }
  return "[" + text + "]";
}

// Ticks the row showing `name` in the chooser's table.
bool tick(AddressList4TavuMsg& chooser, const std::string& name) {
  // Scans every section and row and selects the first cell whose name label equals name exactly.
  // False means no such cell was found.
  auto table = chooser.layout()->contactTableView;
  for (int s = 0; s < table->numberOfSections(); ++s) {
    for (int r = 0; r < table->numberOfRows(s); ++r) {
      auto cell = std::dynamic_pointer_cast<ContactTableViewCell>(table->cellForRow({s, r}));
      if (cell && cell->nameLabel->text == name) return ui::driver::selectRow(table, {s, r});
    }
  }
  return false;
}

bool compose(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto composer = std::make_shared<MessageEditViewController>();
  composer->type = 1;
  composer->messageType = 11;
  // type and messageType are set before the push.
  nav->push(composer, false);
  auto table = composer->layout()->tableView;
  // Selecting the receiver row brings up the chooser. The wait accepts the chooser once it is on
  // top and has a layout.
  ui::driver::selectRow(table, {0, MessageEditViewController::kReceiverRow});
  std::shared_ptr<AddressList4TavuMsg> chooser;
  if (!wait([&] { return (chooser = top<AddressList4TavuMsg>()) && chooser->layout(); }))
    return fail(out, "the recipient chooser showed no colleagues");
  // Index 1 selects the chooser's second tab, and its table is where the names are then looked up.
  chooser->layout()->tabMenuView->selectedAtIndex(1);
  // Because of the short-circuit, dan is not ticked when Anna is missing. Either missing name
  // fails the step.
  if (!tick(*chooser, "Anna") || !tick(*chooser, "dan"))
    return fail(out, "the colleagues Anna and dan are not listed");
  out << "\n(chooses the tab 数学组, ticks Anna and dan)\n";
  printScreen(out, "选择收件人 (recipient chooser)");
  // The right bar item confirms the choice, and the composer coming back to the top shows that the
  // chooser closed.
  ui::driver::tapBarItem(chooser->navigationItem().rightBarButtonItem());
  if (!wait([&] { return nav->topViewController() == composer; }))
    return fail(out, "the chooser did not return to the composer");
  // Reads cells of section 0. The receiver row's text field shows the chosen names.
  auto row = [&](int r) {
    return std::dynamic_pointer_cast<TavuMsgCell>(table->cellForRow({0, r}));
  };
  out << "\nrecipients row: " << row(MessageEditViewController::kReceiverRow)->textField->text()
      << "\n";

  ui::driver::selectRow(table, {0, MessageEditViewController::kTemplateRow});
  std::shared_ptr<TemplateViewController> picker;
  // The picker is accepted once it is on top and its templates have loaded. The first template's
  // text is kept before row {0, 0} is selected.
  if (!wait([&] {
        return (picker = top<TemplateViewController>()) && !picker->resultArray().empty();
      }))
    return fail(out, "no templates");
  printScreen(out, picker->title() + " (template picker)");
  const std::string chosen = picker->resultArray().front();
  ui::driver::selectRow(picker->layout()->templateTable, {0, 0});
  if (!wait([&] { return nav->topViewController() == composer; }))
    return fail(out, "the template picker did not return to the composer");
  out << "\ntemplate chosen: " << chosen << "\n";
  // The right bar item sends the message. isSending turning false means an answer came back.
  ui::driver::tapBarItem(composer->navigationItem().rightBarButtonItem());
  if (!wait([&] { return !composer->isSending(); })) return fail(out, "no answer to the send");
  // The peer's last request to the colleague-message path carries the receivers and content that
  // are printed.
  auto request = service.http().lastRequest("/message/sendColleagueMessage.htm");
  if (!request) return fail(out, "the peer received no colleague message");
  out << "the peer received receiverIdsStr: " << request->param("receiverIdsStr").value_or("-")
      << ", content: " << request->param("content").value_or("-") << "\n";
  // Pops the composer.
  nav->pop(false);
  return true;
}

bool settingsAndLogout(peer::Peer& service, std::ostream& out) {
  auto main = MainControllerV2::sharedMainController();
  // Tab index 3 is the 我 tab. The size check turns a missing tab into a failure instead of an
  // out-of-range access.
  main->selectTabBar(3);
  auto me = main->viewControllers().size() > 3
                ? std::dynamic_pointer_cast<IndividualViewController>(main->viewControllers()[3])
                : nullptr;
  if (!me) return fail(out, "no 我 tab, stack " + stack());
  // Opening the settings page is confirmed only by the wait for a SetupViewController on top.
  me->setup();
  std::shared_ptr<SetupViewController> settings;
  if (!wait([&] { return (settings = top<SetupViewController>()) != nullptr; }))
    return fail(out, "the settings page did not open");
  printScreen(out, "设置 (settings)");
  ui::driver::tap(settings->tuichu());
  out << "\n(taps 退出当前账号)\n";
  // After the logout, the login screen must come to the top.
  if (!wait([] { return top<LoginViewController>() != nullptr; }))
    return fail(out, "no login screen after the logout");
  out << "stack: " << stack() << "\n";
  out << "logged in: " << (LoginedUser::isLogined() ? "yes" : "no") << "\n";
  // The record file is read after the logout, and "(missing)" is printed when it does not exist.
  out << "\n== " << LoginedUser::kRecordFileName << " after the logout ==\n"
      << platform::readFile(LoginedUser::recordFile()).value_or("(missing)\n");

  // Back in, as the user would, so the next steps have their teacher.
  auto login = top<LoginViewController>();
  auto& l = *login->layout();
  if (login->isVerifyCodeLogin) login->normalLogin(nullptr);
  const auto user = service.school().user(peer::kWangId);
  // The screen shows the last user's name already.
  if (l.usernameEdit->text() != user->value("username", "")) {
    ui::driver::focus(l.usernameEdit);
    ui::driver::clear(l.usernameEdit);
    ui::driver::type(l.usernameEdit, user->value("username", ""));
  }
  ui::driver::type(l.passwordEdit, service.school().password(peer::kWangId));
  ui::driver::tap(l.loginBtn);
  if (!wait([&] { return !login->loading(); })) return fail(out, "no reply to the login");
  if (!l.uIPickerView->isHidden()) ui::driver::tap(l.uIPickerViewBarOkBtn);
  wait([&] { return login->appearanceState() == ui::AppearanceState::Disappeared; });
  // The login succeeds only when a user is logged in and the main controller is on top.
  if (!wait([&] { return LoginedUser::isLogined() && top<MainControllerV2>() != nullptr; }))
    return fail(out, "the teacher could not log in again, stack " + stack());
  out << "\n(logs in again) stack: " << stack() << "\n";
  return true;
}

}  // namespace

int demoRecipients(peer::Peer& service, std::ostream& out) {
  // Settings and logout run only if composing succeeded. The result is 0 on success, 1 otherwise.
  return compose(service, out) && settingsAndLogout(service, out) ? 0 : 1;
}

}  // namespace ql::app
