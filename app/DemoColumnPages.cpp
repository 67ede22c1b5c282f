// The demo's column-pages step, for the parent left logged in by the earlier steps: a pushed
// "精彩活动" notice opens the activity columns' time line, which is printed; the newest column's
// arrow opens its detail page, fetched from the peer and printed; its share button hands the
// detail address to the share kit, whose record is printed. Every wait is on a real condition
// with a limit.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "app/Commands.h"
#include "platform/Json.h"
#include "platform/http/HttpTransport.h"
#include "platform/services/Application.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "platform/web/WebView.h"
#include "portal/ColumnCell.h"
#include "portal/ColumnListViewController.h"
#include "portal/ColumnViewController.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testpeer/ColumnPageRoutes.h"
#include "testpeer/HttpServer.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "column pages", what);
}

bool idle() { return platform::HttpTransport::shared().inFlight() == 0; }

bool run(peer::Peer& service, std::ostream& out) {
  if (!LoginedUser::isLogined()) return fail(out, "no logged-in user");
  auto nav = AppDelegate::getNavController();
  auto frame = MainControllerV2::sharedMainController();
  nav->popTo(frame, false);

  out << "\n(a pushed \"精彩活动\" notice is opened)\n";
  auto& app = platform::Application::shared();
  app.setApplicationState(platform::ApplicationState::Inactive);
  app.receiveRemoteNotification(Json{{"地址", "精彩活动"}, {"标题", "精彩活动"}});
  std::shared_ptr<ColumnListViewController> list;
  if (!waitFor(
          [&] {
            list = std::dynamic_pointer_cast<ColumnListViewController>(nav->topViewController());
            return list && !list->isFirstLoad() && idle();
          },
          kStepLimit)) {
    return fail(out, "the notice did not open the time line");
  }
  const auto asked = service.http().lastRequest(peer::kColumnListRoute);
  out << "list request signature: "
      << (asked && asked->signature == peer::SignatureOutcome::Accepted ? "accepted" : "refused")
      << "\n";
  printScreen(out, "精彩活动 (time line)");
  const auto& rows = list->resultList();
  for (size_t i = 0; i < rows.size(); ++i) {
    out << "time line row " << i + 1 << ": " << rows[i].result.title.value_or("") << "\n";
  }
  const auto scrolled = list->listTableView->lastScrollToRow;
  out << "opened at row " << (scrolled ? scrolled->first.row + 1 : 0) << "\n";
  if (rows.empty()) return fail(out, "the time line is empty");

  // The newest column is the last row; its arrow opens the detail page.
  ui::WebView::setFetchesPages(true);
  const int last = static_cast<int>(rows.size()) - 1;
  std::shared_ptr<ColumnCell> cell;
  for (const auto& [ip, shown] : list->listTableView->buildEveryRow()) {
    if (ip.row == last) cell = std::dynamic_pointer_cast<ColumnCell>(shown);
  }
  if (!cell || !ui::driver::tap(cell->readFullBtn)) return fail(out, "no arrow on the last row");
  std::shared_ptr<ColumnViewController> detail;
  if (!waitFor(
          [&] {
            detail = std::dynamic_pointer_cast<ColumnViewController>(nav->topViewController());
            return detail && detail->progressBar->progress() == 1.0 && idle();
          },
          kStepLimit)) {
    ui::WebView::setFetchesPages(false);
    return fail(out, "the detail page did not load");
  }
  ui::WebView::setFetchesPages(false);
  printScreen(out, "column detail (" + detail->navTitle + ")");
  out << "detail page request: " << service.http().lastRequest(peer::kColumnDetailRoute)->rawQuery
      << "\n";
  out << "page title from the peer: " << detail->webView->evaluate("document.title") << "\n";
  const auto& scripts = detail->webView->evaluatedScripts();
  out << "viewport script run after the load: "
      << (!scripts.empty() && scripts.front() == ColumnViewController::kViewportScript ? "yes"
                                                                                       : "no")
      << "\n";

  // Linux has no share targets: the recording kit shows what the share button handed over.
  auto kit = std::make_shared<platform::RecordingShareKit>();
  platform::ShareKit::setShared(kit);
  ui::driver::tapBarItem(detail->navigationItem().rightBarButtonItem());
  platform::ShareKit::setShared(nullptr);
  if (kit->requests().size() != 1) return fail(out, "the share button showed no sheet");
  const auto& sheet = kit->requests().back();
  const std::string path = sheet.url.substr(sheet.url.find("/column/"));
  out << "share kit received: text \"" << sheet.text << "\", title \"" << sheet.title << "\", link "
      << path << ", picture " << sheet.imageUrl.value_or("none") << "\n";
  nav->popTo(frame, false);
  return true;
}

}  // namespace

int demoColumnPages(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
