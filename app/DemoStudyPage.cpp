// The demo's study-page step: the second study page opened on the app's stack, its partner rows
// as the peer lists them (sorted by their order), and one partner page opened with a one-time
// portal ticket (the ticket itself is never printed).
#include <chrono>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "foundation/BrowserScreen.h"
#include "platform/http/HttpTransport.h"
#include "platform/ui/NavigationController.h"
#include "portal/ColumnTask.h"
#include "shell/AppDelegate.h"
#include "store/LoginedUser.h"
#include "testpeer/Peer.h"
#include "web/StudyViewControllerV2.h"

namespace ql::app {
namespace {

// Each wait in this step gives up after five seconds.
constexpr auto kStepLimit = std::chrono::seconds(5);
// Ticket requests to this path are counted before and after the partner page opens.
constexpr const char* kTicket = "/qmr/api/createTicket.htm";
// The partner is matched by its source name.
constexpr const char* kPartner = "同步学堂";

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "study page", what);
}

// True when the app's HTTP transport has no request in flight.
bool settled() { return platform::HttpTransport::shared().inFlight() == 0; }

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  if (!nav) return fail(out, "no navigation stack");
  if (!LoginedUser::isLogined()) return fail(out, "nobody is logged in");
  const auto start = nav->topViewController();
  auto& http = service.http();
  // Counting before the push lets the wait tell a new list request from earlier ones.
  const size_t lists = http.requestCount(ColumnTask::kPartnerListPath);
  auto page = StudyViewControllerV2::sharedController();
  nav->push(page, false);
  // The wait needs a new list request, nothing in flight, a non-empty list and the product grid in
  // place.
  if (!waitFor(
          [&] {
            return http.requestCount(ColumnTask::kPartnerListPath) > lists && settled() &&
                   !page->appList().empty() && page->qlxApp != nullptr;
          },
          kStepLimit)) {
    return fail(out, "the partner list did not arrive");
  }
  out << "\n== study page ==\n";
  // Starting at size() marks "not found". The loop keeps the last row whose source matches.
  size_t row = page->appList().size();
  for (size_t i = 0; i < page->appList().size(); ++i) {
    const auto& item = page->appList()[i];
    out << "partner " << item.orderNum << ": " << item.source.value_or("-") << " ("
        << (item.cpType == 1 ? "app" : "page") << ")\n";
    if (item.source == kPartner) row = i;
  }
  out << "product grid: " << page->qlxApp->frame().height() << " high\n";
  if (row == page->appList().size()) return fail(out, "no partner named 同步学堂");

  const size_t tickets = http.requestCount(kTicket);
  // The partner page is opened with the matched row's URL and cpId.
  page->viewDetailPage(kPartner, page->appList()[row].thirdPartUrl, false,
                       page->appList()[row].cpId);
  std::shared_ptr<BrowserScreen> browser;
  if (!waitFor(
          [&] {
            browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
            return browser && settled();
          },
          kStepLimit)) {
    return fail(out, "the partner page did not open");
  }
  // The ticket counts as appended when the browser URL contains "token=". Its value is never
  // printed.
  const bool withTicket = browser->url.find("token=") != std::string::npos;
  out << "opened " << kPartner << ": " << browser->title() << ", "
      << http.requestCount(kTicket) - tickets << " ticket request, "
      << (withTicket ? "ticket appended" : "no ticket") << "\n";
  // Pops back to the screen that was on top when the step began.
  nav->popTo(start, false);
  return true;
}

}  // namespace

int demoStudyPage(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
