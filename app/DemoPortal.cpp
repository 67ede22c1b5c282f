// The demo's portal-data step, after the login road: the jobs the start-up asks for (4, 7), then a
// return to the foreground through the platform's notice the shell observes (jobs 3, 7, 4, 2, 6),
// against the demo school. It prints the stale column types each column-list run found, the
// stored columns per type, the stored banners, each portal notification as it is posted and the
// daily login record with its flag; a second return to the foreground then shows that nothing
// was stale, no banner changed and no second login record went out.
#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "platform/Json.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/Application.h"
#include "platform/settings/Settings.h"
#include "portal/AsyncUtil.h"
#include "portal/ColumnTask.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"
#include "testing/Settle.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kLimit = std::chrono::seconds(10);
constexpr const char* kStep = "portal data";

class PortalRun {
 public:
  PortalRun(peer::Peer& service, std::ostream& out) : service_(service), out_(out) {
    for (const char* name : {AsyncUtil::kRefreshBannerList, AsyncUtil::kRefreshColumnList}) {
      tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
          name, [this](const platform::Notification& n) {
            ++notices_[n.name];
            out_ << "notification: " << n.name << "\n";
          }));
    }
  }

  // Lets the jobs asked for finish: every request answered, every column save announced.
  bool settle() {
    if (!test::settleApp(kLimit)) return false;
    const size_t lists = service_.http().requestCount(ColumnTask::kColumnsPath);
    return waitFor([&] { return notices_[AsyncUtil::kRefreshColumnList] >= lists - listsBefore_; },
                   kLimit) &&
           test::settleApp(kLimit);
  }

  void begin(const std::string& title) {
    out_ << "\n== " << title << " ==\n";
    mark_ = service_.http().requestCount();
    loginRecords_ = service_.http().requestCount("/api/logLogin.htm");
    banners_ = service_.http().requestCount("/column/getAppBannerAndInitPic.htm");
    bannerNotices_ = notices_[AsyncUtil::kRefreshBannerList];
  }

  // What the jobs of one phase did.
  void report() {
    std::string stale;
    auto requests = service_.http().requests();
    for (size_t i = mark_; i < requests.size(); ++i) {
      if (requests[i].path != ColumnTask::kColumnsPath) continue;
      stale += (stale.empty() ? "" : " | ") + requests[i].param("columnTypesStr").value_or("");
    }
    out_ << "stale column types: " << (stale.empty() ? "none" : stale) << "\n";
    const size_t sent = service_.http().requestCount("/api/logLogin.htm") - loginRecords_;
    const std::string key =
        AsyncUtil::loginRecordKey(LoginedUser::getLoginedUser()->accountId.value_or(""));
    out_ << "daily login records sent: " << sent << "\nflag " << key << ": "
         << (platform::Settings::standard().boolValue(key) ? "YES" : "none") << "\n";
    const bool bannersAsked =
        service_.http().requestCount("/column/getAppBannerAndInitPic.htm") > banners_;
    if (bannersAsked) {
      out_ << "banners changed: "
           << (notices_[AsyncUtil::kRefreshBannerList] > bannerNotices_ ? "yes" : "no") << "\n";
    }
  }

  void printColumns() {
    for (const auto& [type, rows] :
         ColumnDao::findColumnType2Columns(AsyncUtil::columnListTypes())) {
      out_ << "columns " << type << ":";
      for (const auto& c : rows) {
        out_ << " [" << c.columnId.value_or("") << " " << c.title.value_or("") << " order "
             << c.orderNum << " status " << c.status << "]";
      }
      out_ << "\n";
    }
  }

  void printBanners() {
    for (const auto& b : ColumnDao::findBannersAndAlertImg()) {
      out_ << "banner " << b.columnType << ": " << b.columnId.value_or("") << " "
           << b.title.value_or("") << " " << b.picUrl.value_or("") << "\n";
    }
  }

  void startListsCount() { listsBefore_ = service_.http().requestCount(ColumnTask::kColumnsPath); }

 private:
  peer::Peer& service_;
  std::ostream& out_;
  std::vector<platform::ObserverToken> tokens_;
  std::map<std::string, size_t> notices_;
  size_t listsBefore_ = 0;
  size_t mark_ = 0;
  size_t loginRecords_ = 0;
  size_t banners_ = 0;
  size_t bannerNotices_ = 0;
};

}  // namespace

int demoPortalData(peer::Peer& service, std::ostream& out) {
  auto fail = [&](const std::string& what) {
    stepFailed(out, kStep, what);
    return 1;
  };
  if (!LoginedUser::isLogined()) return fail("nobody logged in");
  PortalRun run(service, out);
  // What the launch (a visitor) and the login's own save asked for (job 4) finish first.
  if (!test::settleApp(kLimit)) return fail("requests never drained");
  out << "\n== background jobs so far: the launch and the login ==\n";
  for (const auto& r : service.http().requestsTo(ColumnTask::kColumnsPath)) {
    const std::string account = r.param("accountId").value_or("");
    out << "column list for " << (account.empty() ? "a visitor" : account) << ": stale types "
        << r.param("columnTypesStr").value_or("") << "\n";
  }
  run.startListsCount();

  run.begin("background jobs: the start-up's 4 and 7");
  for (int job : {4, 7}) AsyncUtil::sharedInstance().perform(job);
  if (!run.settle()) return fail("the start-up jobs did not finish");
  run.report();
  run.printColumns();

  auto& app = platform::Application::shared();
  for (const char* title :
       {"to the background and back: jobs 3, 7, 4, 2, 6", "to the background and back again"}) {
    run.begin(title);
    // The platform's foreground notice, which the shell's version checker turns into the jobs;
    // the hot-patch check of the delegate is left to the later step, whose counts are its own.
    app.enterBackground();
    platform::NotificationCenter::defaultCenter().post(
        platform::Application::kWillEnterForegroundNotification);
    app.becomeActive();
    if (!run.settle()) return fail("the foreground jobs did not finish");
    run.report();
  }
  run.printBanners();
  return 0;
}

}  // namespace ql::app
