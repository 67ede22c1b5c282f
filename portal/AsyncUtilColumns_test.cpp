/*
 * Tests jobs 2 and 4 against the peer's school data. Results are read back from the store's file
 * through `peek` and `fileCount`, and the notifications through `posted`. The banner test walks a
 * table of replies, restoring the peer's own banners before each case. It checks the rows, the
 * rewritten keys, the notices and the evicted images. The column tests cover the stale rule on its
 * own, the flow from publish times to one list request, the removal of dropped ids and adverts,
 * and a reply dropped after the account changed.
 */
#include <set>

#include "platform/Json.h"
#include "portal/AsyncUtil.h"
#include "portal/ColumnTask.h"
#include "portal/PortalFixture.h"
#include "store/ColumnDao.h"

namespace ql {
namespace {

using peer::Reply;

constexpr const char* kBannerPath = "/column/getAppBannerAndInitPic.htm";
const std::string kAllTypes = "1412,1413,1414,1416,1422,1425";

class AsyncUtilColumnsTest : public test::PortalFixture {
 protected:
  // The peer's portal section. Banners and prefix come from it, so the built replies match what
  // the peer serves by default.
  const Json& portal() { return peer().school().data()["portal"]; }
  Json banners() { return portal()["banners"]; }
  // A reply shaped like the banner route's: the success flag, the list and the peer's prefix.
  Json bannerReply(const Json& list) {
    return Json{{"success", "1"}, {"columnList", list}, {"prefix", portal()["prefix"]}};
  }
  int64_t count(const std::string& where) {
    return fileCount("SELECT count(*) FROM \"Column\" WHERE " + where);
  }
  // The largest row key, or 0 on an empty table. A rewrite gives every row a key above the one
  // taken before.
  int64_t maxKey() { return fileCount("SELECT ifnull(max(\"Z_PK\"), 0) FROM \"Column\""); }
  // Job 4 run to its notification.
  bool refreshColumns(size_t notifications) {
    AsyncUtil::sharedInstance().perform(AsyncUtil::kColumnList);
    // Waits until that many notices have been posted, then lets any outstanding work settle.
    return runUntil([&] { return posted.size() >= notifications; }) && settle();
  }
  // A negative status matches every row of the type; otherwise only rows in that status match.
  std::set<std::string> idsOf(int type, int status = -1) {
    std::set<std::string> ids;
    SQLite::Statement q(peek(),
                        "SELECT \"column_id\" FROM \"Column\" WHERE \"column_type\" = ? AND "
                        "(? < 0 OR \"status\" = ?)");
    q.bind(1, type);
    q.bind(2, status);
    q.bind(3, status);
    while (q.executeStep()) ids.insert(q.getColumn(0).getString());
    return ids;
  }
  static Json package(const std::string& type, Json items) {
    return Json{{"columnType", type}, {"columnArray", std::move(items)}};
  }
  // An item with its id, a title made from the id, a publish time and one picture path.
  static Json item(const std::string& id, const std::string& time) {
    return Json{{"id", id}, {"title", "t" + id}, {"publishTime", time}, {"pictureUrl", "/p.png"}};
  }
};

TEST_F(AsyncUtilColumnsTest, BannersAreStoredOnlyWhenTheyChanged) {
  ASSERT_TRUE(runJob(AsyncUtil::kBanners));
  // A first run stores the peer's 8 rows of types 1409, 1410 and 1411 and posts once.
  ASSERT_EQ(count("\"column_type\" IN (1409, 1410, 1411)"), 8);
  EXPECT_EQ(count("\"pic_url\" = '/res/columns/banner1.png' AND \"hash_code\" = 'b9001-1'"), 1);
  EXPECT_EQ(posted, (std::vector<std::string>{AsyncUtil::kRefreshBannerList}));

  enum class Answer { List, Refusal, Failure };
  // Copies the peer's banners and applies one edit to the copy.
  auto changed = [&](const std::function<void(Json&)>& change) {
    Json list = banners();
    change(list);
    return list;
  };
  struct Case {
    const char* name;
    Answer answer;
    Json list;
    bool written;
    int64_t rows;
    std::vector<std::string> evicted;
  };
  // Each case gives the answer, whether rows are rewritten, the rows left and the image keys
  // evicted. Only a changed, non-empty list is written.
  const Case cases[] = {
      {"identical", Answer::List, banners(), false, 8, {}},
      {"one fingerprint changed",
       Answer::List,
       changed([](Json& b) { b[2]["h"] = "a9011-2"; }),
       true,
       8,
       {}},
      {"one banner fewer",
       Answer::List,
       changed([](Json& b) { b.erase(1); }),
       true,
       7,
       {"/res/columns/banner2.png"}},
      {"a new id",
       Answer::List,
       changed([](Json& b) {
         // An id that is not stored, so the list is written even though every stored fingerprint
         // matches.
         b.push_back(Json{{"id", "9003"}, {"t", 1409}, {"p", "b3.png"}, {"h", "x"}});
       }),
       true,
       9,
       {}},
      {"an empty list", Answer::List, Json::array(), false, 8, {}},
      {"a list that is no list", Answer::List, Json("9001"), false, 8, {}},
      {"a refusal", Answer::Refusal, Json(), false, 8, {}},
      {"a transport failure", Answer::Failure, Json(), false, 8, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the peer's own banners first.
    ASSERT_TRUE(runJob(AsyncUtil::kBanners));
    posted.clear();
    const size_t removals = images->removals().size();
    // Taken after the reset run, so a written case shows up as keys above it.
    const int64_t before = maxKey();
    const size_t requests = http().requestCount(kBannerPath);
    if (c.answer == Answer::List) {
      http().replyOnce("*", kBannerPath, Reply::json(bannerReply(c.list)));
    } else if (c.answer == Answer::Refusal) {
      http().replyOnce("*", kBannerPath, Reply::failure("x"));
    } else {
      // A server error status on the banner route instead of a reply.
      http().setFault("*", kBannerPath, {peer::Fault::Kind::Status500}, 1);
    }
    ASSERT_TRUE(runJob(AsyncUtil::kBanners));
    EXPECT_EQ(http().requestCount(kBannerPath), requests + 1);
    // A write replaces the rows with new keys, while an unwritten case keeps the largest key as it
    // was.
    EXPECT_EQ(maxKey() > before, c.written);
    EXPECT_EQ(count("\"column_type\" IN (1409, 1410, 1411)"), c.rows);
    if (c.written) {
      // Every row rewritten, each with the prefix, "/" and its "p".
      EXPECT_EQ(count("\"Z_PK\" <= " + std::to_string(before)), 0);
      EXPECT_EQ(count("\"pic_url\" NOT LIKE '/res/columns/%'"), 0);
    }
    EXPECT_EQ(posted.size(), c.written ? 1u : 0u);
    std::vector<std::string> evicted;
    auto all = images->removals();
    // Only removals recorded during this case count. A dropped banner evicts its picture's key.
    for (size_t i = removals; i < all.size(); ++i) evicted.push_back(all[i].key);
    EXPECT_EQ(evicted, c.evicted);
  }
}

// The rule on its own, with no peer or store involved.
TEST_F(AsyncUtilColumnsTest, StaleRule) {
  const std::vector<std::string> types = {"1412", "1413", "1414", "1416", "1422", "1425"};
  const std::map<std::string, std::string> times = {
      {"1412", "t1"}, {"1413", "t1"}, {"1416", "t1"}, {"1422", "t1"}, {"1425", "t1"}};
  const std::map<std::string, std::string> counts = {{"1412", "2"}, {"1413", "1"}, {"1414", "0"},
                                                     {"1416", "1"}, {"1422", "1"}, {"1425", "1"}};
  Json server = Json::array({
      Json{{"type", 1412}, {"time", "t2"}, {"num", 2}},      // time differs
      Json{{"type", "1413"}, {"time", "t1"}, {"num", "1"}},  // same
      Json{{"type", "1414"}, {"time", "t1"}, {"num", 0}},    // no local rows
      Json{{"type", "1416"}, {"time", "t1"}, {"num", 3}},    // counts differ, times equal
      Json{{"type", "1422"}, {"num", 1}},                    // no time on the server
      // 1425: missing from the server's list (count 0 against 1)
  });
  // 1413 matches on time and count. 1422 has no server time and equal counts, so it is fresh.
  EXPECT_EQ(AsyncUtil::staleTypes(types, times, counts, server),
            (std::vector<std::string>{"1412", "1414", "1416", "1425"}));
  // Listed once, however often asked.
  EXPECT_EQ(AsyncUtil::staleTypes({"1414", "1414"}, {}, {}, Json::array()),
            (std::vector<std::string>{"1414"}));
}

TEST_F(AsyncUtilColumnsTest, OnlyStaleTypesAreRefetchedAndAnnouncedOnceSaved) {
  // Nothing stored yet: every type is stale, in one request; the notice comes when the second
  // connection already sees the rows.
  std::vector<int64_t> seenAtNotice;
  // Counts rows in status 0 at the moment of the notice. A count of 9 means every saved row was
  // already committed and visible.
  onPosted = [&](const std::string&) { seenAtNotice.push_back(count("\"status\" = 0")); };
  ASSERT_TRUE(refreshColumns(1));
  ASSERT_EQ(http().requestCount(ColumnTask::kColumnsPath), 1u);
  EXPECT_EQ(http().lastRequest(ColumnTask::kColumnsPath)->param("columnTypesStr"), kAllTypes);
  EXPECT_EQ(seenAtNotice, (std::vector<int64_t>{9}));
  EXPECT_EQ(idsOf(1414), (std::set<std::string>{"9201", "9202", "9203"}));
  EXPECT_EQ(count("\"column_id\" = '9203' AND \"order_num\" = 2"), 1);  // its position

  // An unchanged peer: the publish times only, and no notice.
  ASSERT_TRUE(runJob(AsyncUtil::kColumnList));
  // The publish-time route is asked on both runs, and the list route only on the first.
  EXPECT_EQ(http().requestCount(ColumnTask::kPublishTimePath), 2u);
  EXPECT_EQ(http().requestCount(ColumnTask::kColumnsPath), 1u);
  EXPECT_EQ(posted.size(), 1u);

  // 1414 has a newer item, and 9203 is gone: only 1414 is asked for.
  // The other types as stored, which is what the peer serves.
  Json times = Json::array();
  for (int type : {1412, 1413, 1416, 1422, 1425}) {
    // The server's answer is built from the stored rows (latest time and count per type), so these
    // five types compare equal.
    SQLite::Statement q(peek(),
                        "SELECT max(\"publish_time\"), count(*) FROM \"Column\" WHERE "
                        "\"column_type\" = ?");
    q.bind(1, type);
    q.executeStep();
    times.push_back(Json{
        {"type", type}, {"time", q.getColumn(0).getString()}, {"num", q.getColumn(1).getInt()}});
  }
  // 1414 gets a later time. Its count 3 equals the stored count, so the time alone makes it stale.
  times.push_back(Json{{"type", "1414"}, {"time", "2026-09-04 07:30:00"}, {"num", 3}});
  http().replyOnce("POST", ColumnTask::kPublishTimePath,
                   Reply::success({{"type2TimeArray", times}}));
  // The new package keeps 9201 and 9202, adds 9204 and drops 9203.
  http().replyOnce("POST", ColumnTask::kColumnsPath,
                   Reply::success({{"columnPackageArray",
                                    Json::array({package("1414", Json::array({
                                                                     item("9204", "2026-09-04"),
                                                                     item("9201", "2026-09-03"),
                                                                     item("9202", "2026-09-02"),
                                                                 }))})}}));
  http().hold("POST", ColumnTask::kColumnsPath);
  onPosted = [&](const std::string&) {
    seenAtNotice.push_back(static_cast<int64_t>(idsOf(1414, 0).size()));
  };
  AsyncUtil::sharedInstance().perform(AsyncUtil::kColumnList);
  ASSERT_TRUE(runUntil([&] { return http().waiting(ColumnTask::kColumnsPath) == 1; }));
  // While the list request waits, only the three 1414 rows are marked refreshing.
  EXPECT_EQ(idsOf(1414, 1), (std::set<std::string>{"9201", "9202", "9203"}));
  EXPECT_EQ(count("\"status\" = 1"), 3);
  http().release("POST", ColumnTask::kColumnsPath);
  ASSERT_TRUE(runUntil([&] { return posted.size() == 2; }));
  settle();
  EXPECT_EQ(http().lastRequest(ColumnTask::kColumnsPath)->param("columnTypesStr"), "1414");
  // 9203 is removed, 9204 is added, and all three rows are back in status 0.
  EXPECT_EQ(idsOf(1414, 0), (std::set<std::string>{"9201", "9202", "9204"}));
  EXPECT_EQ(count("\"status\" = 1"), 0);
  // At the notice all three new rows were already saved, because the notice waits for the last
  // save.
  EXPECT_EQ(seenAtNotice.back(), 3);
  EXPECT_EQ(posted.size(), 2u);
}

TEST_F(AsyncUtilColumnsTest, AdvertsGoOnlyWithAnEmptyPackageAndFailuresKeepTheMark) {
  ASSERT_TRUE(refreshColumns(1));
  // One advert row is stored after the first full refresh.
  ASSERT_EQ(idsOf(1425).size(), 1u);

  // Damaged or missing packages keep advert 9501 and its refreshing mark. Only an empty list for
  // 1425 removes the advert.
  struct Case {
    const char* name;
    Json packages;
    std::set<std::string> adverts;
    int64_t marked;  // rows left in status 1
  } cases[] = {
      {"damaged: no list",
       Json::array({Json{{"columnType", "1425"}, {"columnArray", "x"}}}),
       {"9501"},
       1},
      {"damaged: no type", Json::array({Json{{"columnArray", Json::array()}}}), {"9501"}, 1},
      {"missing from the reply", Json::array(), {"9501"}, 1},
      {"empty", Json::array({package("1425", Json::array())}), {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the peer's own columns: an empty list of times makes every type stale.
    http().replyOnce("POST", ColumnTask::kPublishTimePath,
                     Reply::success({{"type2TimeArray", Json::array()}}));
    ASSERT_TRUE(refreshColumns(posted.size() + 1));
    const size_t before = posted.size();
    // An empty list of times makes every type stale, so every type is marked, and then only the
    // case's packages answer.
    http().replyOnce("POST", ColumnTask::kPublishTimePath,
                     Reply::success({{"type2TimeArray", Json::array()}}));
    http().replyOnce("POST", ColumnTask::kColumnsPath,
                     Reply::success({{"columnPackageArray", c.packages}}));
    ASSERT_TRUE(refreshColumns(before + 1));
    EXPECT_EQ(idsOf(1425), c.adverts);
    EXPECT_EQ(count("\"column_type\" = 1425 AND \"status\" = 1"), c.marked);
  }

  // A refused column list leaves every requested type marked.
  http().replyOnce("POST", ColumnTask::kPublishTimePath,
                   Reply::success({{"type2TimeArray", Json::array()}}));
  http().replyOnce("POST", ColumnTask::kColumnsPath, Reply::failure("忙"));
  const size_t before = posted.size();
  ASSERT_TRUE(runJob(AsyncUtil::kColumnList));
  // No row is left in status 0: job 4 marked every type, and the refusal unmarked nothing.
  EXPECT_EQ(count("\"status\" = 0"), 0);
  EXPECT_EQ(posted.size(), before);
}

TEST_F(AsyncUtilColumnsTest, AReplyHeldAcrossALoginIsDropped) {
  // Job 4's list request is held while the account changes, and the new account's own run sends a
  // second list request.
  http().hold("POST", ColumnTask::kColumnsPath);
  AsyncUtil::sharedInstance().perform(AsyncUtil::kColumnList);
  ASSERT_TRUE(runUntil([&] { return http().waiting(ColumnTask::kColumnsPath) == 1; }));
  // The login saves the record, which asks for the new account's own run.
  logIn(peer::kWangId);
  LoginedUser::setLoginedUserAndSaveToFile(LoginedUser::getLoginedUser());
  ASSERT_TRUE(runUntil([&] { return http().waiting(ColumnTask::kColumnsPath) == 2; }));
  // Releasing answers both requests. The first was asked for the earlier account and is dropped by
  // the account check.
  http().release("POST", ColumnTask::kColumnsPath);
  ASSERT_TRUE(runUntil([&] { return posted.size() == 1; }));
  settle();
  EXPECT_EQ(http().requestCount(ColumnTask::kColumnsPath), 2u);
  // Nothing is stored under `ColumnDao::kNobody`. Wang's 9 rows are all in status 0, with one
  // notice from the surviving reply.
  EXPECT_EQ(count("\"account_id\" = '" + std::string(ColumnDao::kNobody) + "'"), 0);
  EXPECT_EQ(count("\"account_id\" = '" + peer::kWangId + "' AND \"status\" = 0"), 9);
  EXPECT_EQ(posted.size(), 1u);
}

}  // namespace
}  // namespace ql
