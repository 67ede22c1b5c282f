// The demo's home-page pages step, for the parent left logged in by the home-page step: the demo
// school's banners gain a practice page that needs a ticket and the activity list's marker, and
// the parent gets a bottom advert; a tap on the ticket banner opens the older in-app browser (the
// device says 8.4) whose page request reaches the peer with a fresh ticket; then the bottom advert
// is shown and closed. Every wait is on a real condition with a limit.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "app/Commands.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/LogMask.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Describe.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "platform/web/WebView.h"
#include "portal/AsyncUtil.h"
#include "portal/SchoolViewControllerV2.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HomePageRoutes.h"
#include "testpeer/HttpServer.h"
#include "testpeer/Peer.h"
#include "web/BrowserController.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);
constexpr const char* kBannerRoute = "/column/getAppBannerAndInitPic.htm";

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "home pages", what);
}

// The demo school's banners with the two this step adds: the practice page on the portal (which
// needs a ticket) and the activity list's marker, both for logged-in users everywhere.
Json bannersWithPages(peer::Peer& service) {
  Json list = service.school().data().at("portal").at("banners");
  list.push_back({{"id", "9031"},
                  {"t", 1409},
                  {"ti", "智慧课堂"},
                  {"r", service.portalUrl() + "/app/zkj.htm"},
                  {"p", "banner1.png"},
                  {"h", "b9031-1"},
                  {"cp", 11},
                  {"to", 1},
                  {"orderNum", 6},
                  {"s", ""},
                  {"a", "-1"},
                  {"c", ""}});
  list.push_back({{"id", "9032"},
                  {"t", 1409},
                  {"ti", "流量大派送"},
                  {"r", "gotoClientAcListActivity"},
                  {"p", "banner2.png"},
                  {"h", "b9032-1"},
                  {"cp", 11},
                  {"to", 0},
                  {"orderNum", 7},
                  {"s", ""},
                  {"a", "-1"},
                  {"c", ""}});
  return list;
}

std::shared_ptr<SchoolViewControllerV2> homePage() {
  auto main = MainControllerV2::sharedMainController();
  if (main->viewControllers().empty()) return nullptr;
  return std::dynamic_pointer_cast<SchoolViewControllerV2>(main->viewControllers().front());
}

bool run(peer::Peer& service, std::ostream& out) {
  if (!LoginedUser::isLogined()) return fail(out, "no logged-in parent");
  auto nav = AppDelegate::getNavController();
  auto page = homePage();
  if (!page) return fail(out, "no home page");
  service.http().reply("*", kBannerRoute,
                       peer::Reply::success({{"columnList", bannersWithPages(service)},
                                             {"prefix", "/res/columns"}}));
  AsyncUtil::sharedInstance().perform(AsyncUtil::kBanners);
  auto ticketBanner = [&]() -> int {
    for (size_t i = 0; i < page->banners().size(); ++i) {
      if (page->banners()[i].columnId == "9031") return static_cast<int>(i);
    }
    return -1;
  };
  if (!waitFor([&] { return ticketBanner() >= 0; }, kStepLimit)) {
    return fail(out, "the new banners did not reach the home page");
  }
  out << "\n== home page banners (parent) ==\n";
  for (const auto& b : page->banners()) out << "banner: " << b.title.value_or("") << "\n";
  out << "page dots: " << page->carouselPage()->numberOfPages << "\n";

  // The older browser, on a web view that fetches its pages from the peer.
  platform::Device::current().systemVersion = "8.4";
  ui::WebView::setFetchesPages(true);
  const size_t pages = service.http().requestCount("/qmr/app/zkj.htm");
  page->carouselDidSelectItem(*page->carouselView(), ticketBanner());
  std::shared_ptr<BrowserController> browser;
  if (!waitFor(
          [&] {
            browser = std::dynamic_pointer_cast<BrowserController>(nav->topViewController());
            return browser && service.http().requestCount("/qmr/app/zkj.htm") > pages &&
                   platform::HttpTransport::shared().inFlight() == 0;
          },
          kStepLimit)) {
    return fail(out, "the ticket page did not open");
  }
  const auto asked = service.http().requestsTo("/qmr/app/zkj.htm").back();
  out << "browser address: " << platform::LogMask::url(browser->url) << "\n";
  out << "page request reached the peer with a ticket: "
      << (asked.param("token").value_or("").empty() ? "no" : "yes") << "\n";
  printScreen(out, "older in-app browser (" + browser->title() + ")");
  nav->pop(false);
  ui::WebView::setFetchesPages(false);

  // The parent's bottom advert: stored for the account, shown on the shell's notice.
  ColumnItem advert;
  advert.columnId = "9601";
  advert.columnType = 1425;
  advert.title = "流量套餐";
  advert.picUrl = peer::kAdvertPicture;
  advert.content = service.portalUrl() + "/app/plain.htm";
  advert.publishTime = "2026-12-01 10:00:00";
  bool saved = false;
  ColumnDao::addColumnItemBatch2({advert}, [&](bool ok) { saved = ok; });
  if (!waitFor([&] { return saved; }, kStepLimit)) return fail(out, "the advert was not stored");
  platform::NotificationCenter::defaultCenter().post("Show_Bottom_Advertisement");
  if (!page->bottomAd) return fail(out, "no bottom advert");
  const auto frame = page->bottomAd->frame();
  out << "\n== bottom advert ==\n";
  out << "strip: " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
      << " link "
      << page->bottomAd->accessibilityValue.substr(page->bottomAd->accessibilityValue.find("/qmr"))
      << "\n";
  ui::driver::tap(page->bottomAd->subviews().at(0));
  out << "bottom advert after its close button: " << (page->bottomAd ? "shown" : "closed") << "\n";
  return true;
}

}  // namespace

void markFirstLoginNoticesSeen(peer::Peer& service) {
  // Every step but this one reads the alerts of its own screens; the notice (shown once per
  // phone at the first home page) would stand in front of them.
  for (const auto& account : service.school().data().at("accounts")) {
    const std::string phone = account.at("user").value("phone", "");
    if (!phone.empty()) platform::Settings::standard().setBool("first_login_" + phone, true);
  }
}

int demoHomePages(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
