// The demo's business-hall step: a parent whose phone holds two hall orders (after phone
// verification, before any login) chooses one on "选择套餐", picks the class and types the
// student's name on "填写信息", and activates the order against the peer; the success alert's
// button closes the presented subscription flow. Each wait is on a real condition with a limit,
// and a failure prints one line saying what is missing.
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

#include "app/Commands.h"
#include "foundation/StringUtils.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Describe.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "subscription/HallsOrderFormLayout.h"
#include "subscription/HallsOrderStep2ViewController.h"
#include "subscription/HallsOrderStep3ViewController.h"
#include "subscription/HallsOrderTask.h"
#include "testpeer/HttpServer.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

// Fetches the hall orders for the phone first, then runs the whole flow on the main loop: each
// step drives controls through the test driver and waits with `runUntil` for the next screen, the
// alert or the dismissal. The step-2 controller is presented inside a new navigation controller
// over the current top screen, and the step-3 screen is found as that stack's visible controller.
// After the alert appears, the peer's last activation request is read back and its parameters
// printed. Every early exit returns through `failed` with 1, and success returns 0.
constexpr auto kStepLimit = std::chrono::seconds(5);
const std::string kPhone = "13700000002";

// Returning 1 lets each early exit in `demoHallActivation` be a single `return failed(...)` with
// the command's failure code.
int failed(std::ostream& out, const std::string& what) {
  out << "hall activation step failed: " << what << "\n";
  return 1;
}

}  // namespace

int demoHallActivation(peer::Peer& service, std::ostream& out) {
  auto& loop = platform::MainLoop::main();
  auto print = [&out](const std::string& title) {
    out << "\n== " << title << " ==\n" << ui::describe(AppDelegate::window());
  };
  out << "\n== business hall: activation of a hall order ==\n";
  std::optional<Json> orders;
  // Any answer sets `orders`: a refused call, a missing reply or a reply without "data" becomes an
  // empty array. The wait below therefore fails only when no answer arrives within five seconds.
  HallsOrderTask().getAdcOrderInfo(kPhone, [&](bool ok, std::optional<Json> reply) {
    orders = ok && reply && reply->contains("data") ? (*reply)["data"] : Json::array();
  });
  if (!loop.runUntil([&] { return orders.has_value(); }, kStepLimit)) {
    return failed(out, "no hall orders came");
  }
  out << "hall orders of " << kPhone << ": " << orders->size() << "\n";

  auto choice = std::make_shared<HallsOrderStep2ViewController>();
  choice->phone = kPhone;
  choice->orderList = *orders;
  // The flow gets its own navigation stack and is presented, so closing it later shows as
  // `presentingViewController()` becoming null.
  auto flow = ui::NavigationController::withRoot(choice);
  AppDelegate::getNavController()->topViewController()->present(flow, false);
  if (!loop.runUntil([&] { return choice->isVisible(); }, kStepLimit)) {
    return failed(out, "the package choice did not show");
  }
  // Pending view passes run before `layout()` is dereferenced and its table and picker are driven.
  ui::View::runPendingPasses();
  auto& c = *choice->layout();
  // Chooses the first order row and turns the picker to its second entry before printing, so the
  // printed screen shows the choice.
  ui::driver::selectRow(c.tableView, {0, 0});
  ui::driver::turnPicker(c.picker.picker, 1);
  print("选择套餐 (package picker)");
  ui::driver::tap(c.picker.okBtn);
  ui::driver::tap(c.confirmBtn);
  std::shared_ptr<HallsOrderStep3ViewController> fill;
  if (!loop.runUntil(
          [&] {
            fill = std::dynamic_pointer_cast<HallsOrderStep3ViewController>(
                flow->visibleViewController());
            return fill && fill->isVisible();
          },
          kStepLimit)) {
    return failed(out, "the fill-in screen did not open");
  }
  ui::View::runPendingPasses();
  auto& f = *fill->layout();
  // Selecting the class row opens the picker, and its OK button takes the picker's current entry.
  ui::driver::selectRow(f.tableView, {0, HallsOrderStep3ViewController::kClassRow});
  ui::driver::tap(f.picker.okBtn);
  ui::driver::type(fill->nameField(), "赵小天");
  ui::driver::pressReturn(fill->nameField());
  print("填写信息");
  ui::driver::tap(f.confirmBtn);
  out << "\n(taps 确认激活)\n";
  if (!loop.runUntil([] { return ui::AlertView::top() != nullptr; }, kStepLimit)) {
    return failed(out, "no activation alert");
  }
  out << "activation alert: " << ui::AlertView::top()->message << "\n";
  auto r = service.http().lastRequest("/act/addExHallsOrder.htm");
  if (!r) return failed(out, "the peer got no activation");
  // A parameter missing from the request prints as "-".
  out << "peer activated serviceId=" << r->param("serviceId").value_or("-")
      << " classId=" << r->param("classId").value_or("-")
      << " studentName=" << r->param("studentName").value_or("-") << "\n";
  // Button 0 of the top alert is the one that dismisses the presented flow, which the wait below
  // checks.
  ui::driver::pressAlert(0);
  if (!loop.runUntil([&] { return !flow->presentingViewController(); }, kStepLimit)) {
    return failed(out, "the subscription flow stayed open");
  }
  out << "subscription flow closed\n";
  return 0;
}

}  // namespace ql::app
