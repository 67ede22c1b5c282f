// The demo's activity-tab step, for the demo parent (王芳's parent account): the "活动" tab
// is opened and printed; a city is confirmed and the narrowed list printed; back on "最新", an
// activity that has not begun is tapped (its toast printed) and then the one whose page takes a
// portal ticket, whose browser screen is printed with the ticket masked. Every wait is on a real
// condition with a limit.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "app/Commands.h"
#include "foundation/BrowserScreen.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/LogMask.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "portal/Activity1424ViewController.h"
#include "portal/Activity1424ViewControllerLayout.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "activity tab", what);
}

bool idle(const Activity1424ViewController& tab) {
  const auto& table = tab.layout().activityTableView;
  return platform::HttpTransport::shared().inFlight() == 0 &&
         !table->refreshHeader()->isRefreshing() && !table->refreshFooter()->isRefreshing();
}

void printRows(std::ostream& out, const Activity1424ViewController& tab) {
  for (const auto& item : tab.dataList()) {
    out << "activity " << item.columnId.value_or("") << ": " << item.title.value_or("") << " ("
        << item.startTime.value_or("") << " – " << item.endTime.value_or("") << ")\n";
  }
}

// The row of an activity, by its id.
int rowOf(const Activity1424ViewController& tab, const std::string& id) {
  for (size_t i = 0; i < tab.dataList().size(); ++i) {
    if (tab.dataList()[i].columnId == id) return static_cast<int>(i);
  }
  return -1;
}

bool run(peer::Peer& service, std::ostream& out) {
  if (!logInDemoAccount(service, peer::kWangParentId, "activity tab", out)) return false;
  auto nav = AppDelegate::getNavController();
  auto frame = MainControllerV2::sharedMainController();
  nav->popTo(frame, false);

  out << "\n(the parent opens the \"活动\" tab)\n";
  if (!ui::driver::tapTab(frame, 2)) return fail(out, "no third tab");
  auto tab = std::dynamic_pointer_cast<Activity1424ViewController>(frame->selectedViewController());
  if (!tab) return fail(out, "the third tab is not the activity tab");
  if (!waitFor([&] { return !tab->dataList().empty() && idle(*tab); }, kStepLimit)) {
    return fail(out, "the first page did not load");
  }
  printScreen(out, "活动");
  printRows(out, *tab);

  const auto& l = tab->layout();
  out << "\n(the parent picks the city \"" << tab->cities().at(1).second << "\")\n";
  ui::driver::tap(l.diqu);
  ui::driver::turnPicker(l.cityPickerView, 1);
  ui::driver::tap(l.pickerViewBarOKBtn);
  if (!waitFor([&] { return tab->regionId() == tab->cities().at(1).first && idle(*tab); },
               kStepLimit)) {
    return fail(out, "the city's list did not load");
  }
  printScreen(out, "活动 (" + l.diqu->text + ")");
  printRows(out, *tab);

  out << "\n(back to \"最新\"; the parent taps an activity that has not begun)\n";
  ui::driver::tap(l.zuixin);
  if (!waitFor([&] { return tab->regionId().empty() && rowOf(*tab, "7003") >= 0 && idle(*tab); },
               kStepLimit)) {
    return fail(out, "the list of every city did not come back");
  }
  const size_t shown = ui::Hud::records().size();
  ui::driver::selectRow(l.activityTableView, {0, rowOf(*tab, "7003")});
  if (ui::Hud::records().size() == shown) return fail(out, "no toast for an early tap");
  out << "toast: " << ui::Hud::records().back().detail << "\n";

  out << "\n(the parent taps the activity whose page takes a portal ticket)\n";
  ui::driver::selectRow(l.activityTableView, {0, rowOf(*tab, "7001")});
  std::shared_ptr<BrowserScreen> browser;
  if (!waitFor(
          [&] {
            browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
            // Once the push has ended, the tab is off screen.
            return browser && !tab->view()->window() &&
                   platform::HttpTransport::shared().inFlight() == 0;
          },
          kStepLimit)) {
    return fail(out, "the ticket page did not open");
  }
  printScreen(out, "browser (" + browser->title() + ")");
  const std::string masked = platform::LogMask::url(browser->url);
  const size_t path = masked.find("/qmr/");
  out << "browser address: " << (path == std::string::npos ? masked : masked.substr(path)) << "\n";
  nav->popTo(frame, false);
  ui::driver::tapTab(frame, 0);
  return true;
}

}  // namespace

int demoActivityTab(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
