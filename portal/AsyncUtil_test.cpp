/*
 * Tests the runner itself and jobs 3, 5, 6 and 7. The checks cover that `perform` only posts and
 * that jobs run later in the order asked, that one instance exists across threads, and each job's
 * requests and stored results against the scripted peer. A test may replace every job's work
 * through `setRunner`. TearDown clears the runner so that later tests run the real jobs. Captured
 * logs give the client's own request order and the login-record key.
 */
#include "portal/AsyncUtil.h"

#include <thread>

#include "foundation/DateUtils.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/settings/Settings.h"
#include "portal/ColumnTask.h"
#include "portal/PortalFixture.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/ColumnDao.h"
#include "testing/LogCapture.h"

namespace ql {
namespace {

using std::chrono::hours;

class AsyncUtilTest : public test::PortalFixture {
 protected:
  // Clears the runner even after a failed test, so the next test gets the jobs' own work.
  void TearDown() override {
    AsyncUtil::setRunner({});
    PortalFixture::TearDown();
  }
  // Wang with his stored password, as a password login leaves him.
  void logInWang() {
    logIn(peer::kWangId);
    auto u = LoginedUser::getLoginedUser();
    u->phone = "13800000001";
    u->loginPassword = peer().school().password(peer::kWangId);
  }
  static std::vector<std::string> titles(int n, const std::string& stem = "banner") {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(stem + std::to_string(i));
    return out;
  }
  // Adds each title as a tap by user 20001.
  static void collect(const std::vector<std::string>& names) {
    for (const auto& n : names) AsyncUtil::addBannerClick("20001", n);
  }
  static constexpr const char* kMining = "/datamining/uploadBannerMining.htm";
  static constexpr const char* kLoginLog = "/api/logLogin.htm";
};

TEST_F(AsyncUtilTest, PerformPostsAndReturnsSoTheRequesterFinishesFirst) {
  std::vector<std::string> seen;
  std::string state = "before";
  // The runner records each code with `state` as it is when the job runs.
  AsyncUtil::setRunner(
      [&](int code, const std::any&) { seen.push_back(std::to_string(code) + " " + state); });
  AsyncUtil::sharedInstance().perform(4);
  AsyncUtil::sharedInstance().perform(2, std::string("ignored"));
  state = "after";
  // Nothing runs inside `perform`.
  EXPECT_TRUE(seen.empty());
  loop().poll();
  // Both jobs ran after `state` changed, in the order posted. The object was passed along but
  // plays no part.
  EXPECT_EQ(seen, (std::vector<std::string>{"4 after", "2 after"}));

  // One runner, however many threads ask first.
  std::vector<AsyncUtil*> made(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < made.size(); ++i) {
    // Each thread takes the instance at the same time, and all must get the same address.
    threads.emplace_back([&made, i] { made[i] = &AsyncUtil::sharedInstance(); });
  }
  for (auto& t : threads) t.join();
  for (auto* m : made) EXPECT_EQ(m, &AsyncUtil::sharedInstance());
}

TEST_F(AsyncUtilTest, ForegroundJobsIssueTheirRequestsInTheOrderAsked) {
  logInWang();
  test::LogCapture capture;
  // Five jobs asked for at once. Their requests must appear in the client's log in this order.
  for (int code : {3, 7, 4, 2, 6}) AsyncUtil::sharedInstance().perform(code);
  ASSERT_TRUE(runUntil([&] { return http().requestCount() >= 5; }));
  settle();
  capture.stop();
  // The client's own request log, not the peer's arrival order.
  const std::string log = capture.text();
  size_t at = 0;
  for (const char* path : {"/api/validateUserInfo.htm", kLoginLog, ColumnTask::kPublishTimePath,
                           "/column/getAppBannerAndInitPic.htm", ColumnTask::kClickedCountPath}) {
    SCOPED_TRACE(path);
    // Each search starts at the previous match, so a path logged out of order is not found.
    size_t found = log.find(std::string("url:") + peer().appServerUrl() + path, at);
    ASSERT_NE(found, std::string::npos);
    at = found;
  }
  EXPECT_EQ(http().requestCount("/api/validateUserInfo.htm"), 1u);
}

TEST_F(AsyncUtilTest, CodesWithoutActionDoNothingAndASavedLoginAsksForTheColumns) {
  logInWang();
  // Code 1 has no action and 9 is no job, so neither sends anything.
  for (int code : {1, 9}) AsyncUtil::sharedInstance().perform(code);
  loop().poll();
  settle();
  EXPECT_EQ(http().requestCount(), 0u);

  // The hook the shell wires: saving the record asks for job 4 for real.
  LoginedUser::setLoginedUserAndSaveToFile(LoginedUser::getLoginedUser());
  ASSERT_TRUE(waitForRequests(ColumnTask::kPublishTimePath, 1));
}

TEST_F(AsyncUtilTest, BannerClicksLeaveOnlyWithAnAcceptedUpload) {
  logIn(peer::kWangId, "20001");
  // Four titles stay under the batch of 5, so nothing is uploaded.
  collect(titles(4));
  ASSERT_TRUE(runJob(AsyncUtil::kBannerClicks));
  EXPECT_EQ(http().requestCount(kMining), 0u);

  // Refused and failed uploads keep every title.
  collect({"banner5"});
  http().replyOnce("POST", kMining, peer::Reply::failure("busy"));
  ASSERT_TRUE(runJob(AsyncUtil::kBannerClicks));
  EXPECT_EQ(AsyncUtil::bannerClicks("20001"), titles(5));
  http().setFault("POST", kMining, {peer::Fault::Kind::Status500}, 1);
  ASSERT_TRUE(runJob(AsyncUtil::kBannerClicks));
  EXPECT_EQ(AsyncUtil::bannerClicks("20001"), titles(5));
  ASSERT_EQ(http().requestCount(kMining), 2u);
  // The titles go as JSON text in `mListStr`, each as a `moduleName`, in tap order.
  auto sent = Json::parse(http().lastRequest(kMining)->param("mListStr").value_or("[]"));
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[4]["moduleName"], "banner5");

  // A tap while the accepted upload travels is kept for the next run.
  http().hold("POST", kMining);
  AsyncUtil::sharedInstance().perform(AsyncUtil::kBannerClicks);
  ASSERT_TRUE(runUntil([&] { return http().waiting(kMining) == 1; }));
  // A tap made while the held upload travels.
  AsyncUtil::addBannerClick("20001", "late");
  http().release("POST", kMining);
  ASSERT_TRUE(waitForRequests(kMining, 3));
  settle();
  // The accepted upload removes only the five titles it sent, and the late tap stays in the cache.
  EXPECT_EQ(AsyncUtil::bannerClicks("20001"), (std::vector<std::string>{"late"}));
  EXPECT_EQ(CacheUtils::sharedInstance().get(CacheKeys::bannerClick("20001")).has_value(), true);
}

TEST_F(AsyncUtilTest, ClickCountsReachEveryAccountsRowsSilently) {
  ColumnItem a;
  a.columnId = "9101";
  a.columnType = 1412;
  ColumnItem b = a;
  b.columnId = "9401";
  b.columnType = 1422;
  int saved = 0;
  // The same two rows are saved once while logged out and once as Wang, so the counts must reach
  // the rows of both accounts.
  ASSERT_TRUE(ColumnDao::addColumnItemBatch2({a, b}, [&](bool ok) { saved += ok; }));
  logIn(peer::kWangId);
  ASSERT_TRUE(ColumnDao::addColumnItemBatch2({a, b}, [&](bool ok) { saved += ok; }));
  ASSERT_TRUE(runUntil([&] { return saved == 2; }));

  ASSERT_TRUE(runJob(AsyncUtil::kClickCounts));
  // The types go in the order job 6 lists them.
  EXPECT_EQ(http().lastRequest()->param("columnTypesStr"), "1422,1412");
  // The peer counts 100 more than its packages say: 11 for 9101, 11 for 9401.
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Column\" WHERE \"clicked_count\" = 111"), 4);
  // Job 6 posts no notification.
  EXPECT_TRUE(posted.empty());
}

TEST_F(AsyncUtilTest, RevalidationSendsOneRequestWithAStoredLogin) {
  logInWang();
  ASSERT_TRUE(runJob(AsyncUtil::kRevalidateLogin));
  EXPECT_EQ(http().requestCount("/api/validateUserInfo.htm"), 1u);
}

TEST_F(AsyncUtilTest, TheDailyLoginRecordGoesOncePerDayAndAccount) {
  // Logged out: nothing.
  ASSERT_TRUE(runJob(AsyncUtil::kLoginRecord));
  EXPECT_EQ(http().requestCount(), 0u);

  logIn(peer::kWangId);
  test::LogCapture capture;
  const std::string key = "addOpenAppJf_2026-09-01_" + peer::kWangId;
  ASSERT_TRUE(runJob(AsyncUtil::kLoginRecord));
  capture.stop();
  EXPECT_NE(capture.text().find("添加登陆积分key：" + key), std::string::npos);
  EXPECT_EQ(http().requestCount(kLoginLog), 1u);
  // Reloaded from the file, so the flag is checked as stored and not only as held in memory.
  platform::Settings::standard().reload();
  EXPECT_TRUE(platform::Settings::standard().boolValue(key));
  EXPECT_TRUE(Json::parse(platform::readFile(platform::Settings::standard().file()).value_or("{}"))
                  .contains(key));

  // The same day sends nothing more; a second account sends its own record.
  ASSERT_TRUE(runJob(AsyncUtil::kLoginRecord));
  // The same day and account send nothing more, and a second account sends its own record.
  EXPECT_EQ(http().requestCount(kLoginLog), 1u);
  logIn(peer::kLiId);
  ASSERT_TRUE(runJob(AsyncUtil::kLoginRecord));
  EXPECT_EQ(http().requestCount(kLoginLog), 2u);

  // A refused reply leaves no flag: the next run sends again.
  advance(24 * 3600);
  http().replyOnce("POST", kLoginLog, peer::Reply::failure("稍后再试"));
  ASSERT_TRUE(runJob(AsyncUtil::kLoginRecord));
  ASSERT_TRUE(runJob(AsyncUtil::kLoginRecord));
  // Both runs send, because the refusal set no flag.
  EXPECT_EQ(http().requestCount(kLoginLog), 4u);

  // Two runs asked for before the first reply send one record.
  advance(24 * 3600);
  AsyncUtil::sharedInstance().perform(AsyncUtil::kLoginRecord);
  AsyncUtil::sharedInstance().perform(AsyncUtil::kLoginRecord);
  loop().poll();
  settle();
  // Only one more request: the second run sees a record already awaiting its reply.
  EXPECT_EQ(http().requestCount(kLoginLog), 5u);
}

TEST_F(AsyncUtilTest, TheLoginRecordKeyCarriesTheCalendarYear) {
  // Locale and zone are set so that the date is formatted as it would be on such a device.
  platform::Device::current().locale = "zh_CN";
  platform::Device::current().timeZone = "Asia/Shanghai";
  logIn(peer::kWangId);
  // 30 December 2026: its week belongs to 2027, and a week-based year would collide with the
  // same date of 2027 a year later.
  for (const char* day : {"2026-12-30", "2027-12-30"}) {
    SCOPED_TRACE(day);
    // The clock is set to noon on each day in turn.
    loop().useManualClock(
        *DateUtils::string2Date(std::string(day) + " 12:00:00", "yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(AsyncUtil::loginRecordKey("acc"), std::string("addOpenAppJf_") + day + "_acc");
    ASSERT_TRUE(runJob(AsyncUtil::kLoginRecord));
  }
  // Two distinct keys, so each day sends its own record.
  EXPECT_EQ(http().requestCount(kLoginLog), 2u);
}

}  // namespace
}  // namespace ql
