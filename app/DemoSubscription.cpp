// The demo's subscription road, from the login screen before any login: "开通青萝学" presents the
// ways screen; "马上开通" verifies a phone by the SMS code the in-process peer issued, and the
// order form is filled in through the region screen, the school search, the class and sex
// pickers and the tariff list, then submitted; back on the ways screen, "马上激活" verifies a
// phone with two hall orders and activates one, whose "确定" closes the flow. Each wait is on a
// real condition with a limit, and a failure prints one line saying what is missing.
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "account/LoginViewController.h"
#include "account/LoginViewControllerLayout.h"
#include "app/Commands.h"
#include "foundation/Toast.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "subscription/FeeServiceInfoViewController.h"
#include "subscription/FeeServiceInfoViewControllerLayout.h"
#include "subscription/HallsOrderFormLayout.h"
#include "subscription/HallsOrderStep2ViewController.h"
#include "subscription/HallsOrderStep3ViewController.h"
#include "subscription/OpenWayViewController.h"
#include "subscription/OpenWayViewControllerLayout.h"
#include "subscription/RegionSelectController.h"
#include "subscription/RegionSelectControllerLayout.h"
#include "subscription/SchoolSearchViewController.h"
#include "subscription/SchoolSearchViewControllerLayout.h"
#include "subscription/Step1ViewController.h"
#include "subscription/Step1ViewControllerLayout.h"
#include "subscription/Step2ViewController.h"
#include "subscription/Step2ViewControllerLayout.h"
#include "testing/Settle.h"
#include "testpeer/Peer.h"
#include "testpeer/SubscriptionRoutes.h"

namespace ql::app {
namespace {

// Every wait() in this file gives up after this limit.
constexpr auto kStepLimit = std::chrono::seconds(10);
// kOrderPhone goes through the client-open path with the screen printed. kHallPhone goes through
// the activation path unprinted, and the peer must hold hall orders for it.
const std::string kOrderPhone = "13700000009";
const std::string kHallPhone = "13700000002";

// Returns false when the limit passes before done holds.
bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }

// Prints the missing piece under the "subscription" label. Callers return its result directly as
// the step's outcome.
bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "subscription", what);
}

// The screen of type T once it is on top of the flow and has appeared.
template <class T>
std::shared_ptr<T> topOf(const std::shared_ptr<ui::NavigationController>& flow) {
  // The cast is kept from the last poll. If the wait runs out, the returned pointer is whatever
  // that poll found, and callers treat null as the screen not having opened.
  std::shared_ptr<T> screen;
  wait([&] {
    screen = std::dynamic_pointer_cast<T>(flow->topViewController());
    return screen && screen->isVisible();
  });
  // Pending layout passes run only for a found screen, so its views exist and are placed before
  // they are tapped or printed.
  if (screen) ui::View::runPendingPasses();
  return screen;
}

// Used after taps that start requests: waits until no loading view stands over the app and the app
// reports itself quiet.
bool noOverlay() {
  return wait([] { return LoadingView::current() == nullptr && test::settleApp().quiet; });
}

// Phone verification: types the phone, asks for the code, types the one the peer issued. With
// `print`, the screen is shown once the code is on its way, its button counting down.
bool verify(peer::Peer& service, std::ostream& out, Step1ViewController& step1,
            const std::string& phone, bool print) {
  auto& l = *step1.layout();
  ui::driver::type(l.phoneField, phone);
  ui::driver::tap(l.yzmBtn);
  // A disabled code button means the code request was accepted and the countdown began; only then
  // does the peer hold a code to read.
  if (!wait([&] { return !l.yzmBtn->isEnabled(); })) return fail(out, "no code was sent");
  if (print) {
    printScreen(out, step1.title() + " (phone verification)");
    out << "\ncode button: " << l.yzmBtn->currentTitle() << "\n";
  }
  // Read from what the in-process peer recorded for this phone. No code means the request never
  // reached the peer.
  const auto code = peer::issuedVerifyCode(service.http(), phone);
  if (!code) return fail(out, "the peer issued no code");
  out << "(reads the SMS code and types it, taps 下一步)\n";
  ui::driver::type(l.codeField, *code);
  // Returns right after the tap without waiting; each caller waits for the next screen with topOf.
  ui::driver::tap(l.nextBtn);
  return true;
}

bool fillInOrderForm(std::ostream& out, const std::shared_ptr<ui::NavigationController>& flow,
                     const std::shared_ptr<Step2ViewController>& form) {
  auto& f = *form->layout();
  // Row {0, 0} of the form opens the school search.
  ui::driver::selectRow(f.tableView, {0, 0});
  auto search = topOf<SchoolSearchViewController>(flow);
  if (!search) return fail(out, "the school search did not open");
  // Row {0, 1} of the search conditions opens the region screen.
  ui::driver::selectRow(search->layout()->conditionTable, {0, 1});
  auto region = topOf<RegionSelectController>(flow);
  if (!region) return fail(out, "the region screen did not open");
  printScreen(out, "市 (region screen)");
  // Choosing a region pops back. Comparing with the earlier pointer checks that the same search
  // instance is on top again, not a new one.
  ui::driver::selectRow(region->layout()->tableView, {0, 0});
  if (topOf<SchoolSearchViewController>(flow) != search) return fail(out, "no way back");
  ui::driver::tap(search->layout()->searchBtn);
  // A finished search with an empty school list counts as a failure, since there would be no row
  // {0, 0} to pick.
  if (!noOverlay() || search->schoolArray().empty()) return fail(out, "no school was found");
  printScreen(out, "选择学校 (school search)");
  ui::driver::selectRow(search->layout()->schoolTable, {0, 0});
  if (topOf<Step2ViewController>(flow) != form) return fail(out, "the search did not return");

  // Row {0, 1} requests the class list first, hence noOverlay before checking which picker the
  // layout shows.
  ui::driver::selectRow(f.tableView, {0, 1});
  if (!noOverlay() || f.shownPicker() != Step2ViewControllerLayout::Shown::Class) {
    return fail(out, "the class picker did not show");
  }
  ui::driver::turnPicker(f.classPicker, 1, 1);
  ui::driver::tap(f.pickerBar.okBtn);
  // The second pick uses the same picker bar, so the same OK button confirms it.
  ui::driver::selectRow(f.tableView, {1, 1});
  ui::driver::tap(f.pickerBar.okBtn);
  ui::driver::type(f.nameCell->field, "刘小雨");
  ui::driver::type(f.parentNameCell->field, "刘建国");
  // Pressing return ends editing on the last text field before the package row is chosen.
  ui::driver::pressReturn(f.parentNameCell->field);
  // Row {2, 0} loads the package list; the loading overlay must clear before the tariff screen is
  // looked for.
  ui::driver::selectRow(f.tableView, {2, 0});
  if (!noOverlay()) return fail(out, "no package list came");
  auto list = topOf<FeeServiceInfoViewController>(flow);
  if (!list) return fail(out, "the tariff list did not open");
  ui::driver::selectRow(list->layout()->serviceTable, {0, 0});
  // Picking a tariff must return to the very form instance that was filled in.
  if (topOf<Step2ViewController>(flow) != form) return fail(out, "the tariff list did not return");
  return true;
}

bool activateHallOrder(peer::Peer& service, std::ostream& out,
                       const std::shared_ptr<ui::NavigationController>& flow,
                       const std::shared_ptr<OpenWayViewController>& ways) {
  ui::driver::tap(ways->openWayLayout()->jihuoBtn);
  auto step1 = topOf<Step1ViewController>(flow);
  if (!step1) return fail(out, "phone verification did not open for the hall path");
  // print is false, so the verification screen is printed only once for the whole road.
  if (!verify(service, out, *step1, kHallPhone, false)) return false;
  auto choice = topOf<HallsOrderStep2ViewController>(flow);
  if (!choice) return fail(out, "the package choice did not open");
  out << "hall orders of " << kHallPhone << " on 选择套餐: " << choice->orderList.size() << "\n";
  auto& c = *choice->layout();
  ui::driver::selectRow(c.tableView, {0, 0});
  // The picker's OK confirms the selected hall order before the confirm button moves on.
  ui::driver::tap(c.picker.okBtn);
  ui::driver::tap(c.confirmBtn);
  auto fill = topOf<HallsOrderStep3ViewController>(flow);
  if (!fill) return fail(out, "the activation did not open");
  ui::driver::selectRow(fill->layout()->tableView, {0, HallsOrderStep3ViewController::kClassRow});
  ui::driver::tap(fill->layout()->picker.okBtn);
  ui::driver::type(fill->nameField(), "刘小雨");
  ui::driver::tap(fill->layout()->confirmBtn);
  // The activation result arrives as an alert; its message is printed and its first button
  // pressed.
  if (!wait([] { return ui::AlertView::top() != nullptr; }))
    return fail(out, "no activation alert");
  out << "activation alert: " << ui::AlertView::top()->message << "\n";
  ui::driver::pressAlert(0);
  // The flow counts as closed once it has no presenting controller.
  if (!wait([&] { return !flow->presentingViewController(); })) {
    return fail(out, "the activation left the flow open");
  }
  out << "the activation's 确定 closed the subscription flow\n";
  return true;
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  // The main frame must be under the login screen, as after a normal start.
  if (nav->topViewController() != main) nav->push(main, false);
  auto login = std::make_shared<LoginViewController>();
  nav->push(login, false);
  // Runs layout so the login screen's open label exists before it is tapped.
  ui::View::runPendingPasses();
  out << "\n== subscription road: from the login screen ==\n(taps 开通青萝学)\n";
  if (!ui::driver::tap(login->layout()->openLabel)) return fail(out, "开通青萝学 takes no tap");
  // The presentation belongs to the outermost container of the app's stack.
  ui::ViewController::Ptr outer = nav;
  while (auto parent = outer->parentViewController()) outer = parent;
  std::shared_ptr<ui::NavigationController> flow;
  // The presented navigation flow is polled until its top screen is visible, not merely pushed.
  if (!wait([&] {
        flow =
            std::dynamic_pointer_cast<ui::NavigationController>(outer->presentedViewController());
        return flow && flow->topViewController() && flow->topViewController()->isVisible();
      })) {
    return fail(out, "the ways screen did not open");
  }
  auto ways = topOf<OpenWayViewController>(flow);
  if (!ways) return fail(out, "the ways screen is not on top");
  printScreen(out, "开通青萝学 (ways to subscribe)");

  ui::driver::tap(ways->openWayLayout()->clientOpenBtn);
  auto step1 = topOf<Step1ViewController>(flow);
  if (!step1) return fail(out, "phone verification did not open");
  if (!verify(service, out, *step1, kOrderPhone, true)) return false;
  auto form = topOf<Step2ViewController>(flow);
  if (!form) return fail(out, "the order form did not open");
  printScreen(out, "填写学生信息 (order form)");
  if (!fillInOrderForm(out, flow, form)) return false;
  printScreen(out, "填写学生信息 (filled in)");

  ui::driver::tap(form->layout()->submitBtn);
  if (!wait([] { return ui::AlertView::top() != nullptr; })) return fail(out, "no order alert");
  out << "\norder alert: " << ui::AlertView::top()->title << " " << ui::AlertView::top()->message
      << "\n";
  // The order is checked on the peer side: the last appointment request it received, with every
  // query parameter printed.
  const auto r = service.http().lastRequest("/lb/addAppointment.htm");
  if (!r) return fail(out, "the peer got no appointment");
  out << "\n== the peer received " << r->method << " " << r->path << " ==\n";
  for (const auto& [name, value] : r->query) out << name << ": " << value << "\n";
  ui::driver::pressAlert(0);

  // An animated pop; topOf waits until the ways screen is visible again, and it must be the same
  // instance.
  flow->popToRoot(true);
  if (topOf<OpenWayViewController>(flow) != ways) return fail(out, "no way back to the ways");
  if (!activateHallOrder(service, out, flow, ways)) return false;

  printScreen(out, "login screen (after the subscription road)");
  // Removes the login screen pushed at the start, leaving the main frame on top.
  nav->pop(false);
  return true;
}

}  // namespace

// 0 when every step passed, 1 otherwise.
int demoSubscription(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
