/*
 * Runs tasks against the fixture's fake server. SetUp opens the object store, starts log capture
 * and sets a logged-in record whose name holds quotes and an ampersand; TearDown undoes these
 * steps in reverse order. The tests cover the signed base parameters, how replies and refusals
 * reach the callbacks, the login URLs, the user lookup's cache-first path and the page-view
 * uploads, including what the log may show.
 */
#include "foundation/BaseTask.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "foundation/GetUserTask.h"
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/StatisticsTask.h"
#include "platform/Json.h"
#include "platform/sandbox/Sandbox.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "store/UserDao.h"
#include "testing/LogCapture.h"
#include "testing/PeerFixture.h"

namespace ql {
namespace {

using peer::Reply;

// A task of style A whose result is the reply's own "success".
class EchoTask : public BaseTask {
 public:
  // When set, onResult answers nothing, and the failure callback receives that as an empty
  // optional.
  bool absentResult = false;
  std::string returnSubUrl() const override { return "/echo.htm"; }
  std::optional<TaskResult> onResult(const Json& reply) override {
    if (absentResult) return std::nullopt;
    // Success only when the reply's "success" is the string "1"; the whole reply rides along as
    // the object.
    return TaskResult{reply.value("success", "") == "1", reply.value("message", ""), reply};
  }
};

class TaskTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    ASSERT_TRUE(ObjectStore::shared().open());
    logCapture.emplace();
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kWangId;
    user->userId = "20001";
    user->username = "13800000001";
    user->name = "王\"芳\" & co";
    user->ownerType = "2";
    user->autoLogin = "true";
    LoginedUser::setLoginedUser(user);
  }
  void TearDown() override {
    logCapture.reset();
    LoginedUser::forgetCurrent();
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }
  std::string log() { return logCapture->text(); }
  std::optional<test::LogCapture> logCapture;
};

TEST_F(TaskTest, ExcuteSignsTheBaseParametersAndOverwritesTheCallers) {
  http().reply("POST", "/echo.htm", Reply::success());
  int successes = 0;
  auto task = std::make_shared<EchoTask>();
  // With no parameters, the request carries exactly the four base keys, in the order getBaseParams
  // writes them.
  task->excute(
      std::nullopt, [&](const TaskResult&) { ++successes; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return successes == 1; }));
  auto r = *http().lastRequest("/echo.htm");
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  std::vector<std::string> keys;
  for (const auto& [k, v] : r.form) keys.push_back(k);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"appPlatform", "appVersion", "accountId", "securyKey"}));

  // Every base key starts with a wrong value and the signature key with a forged one. The server
  // still accepts the signature, so all four were rewritten.
  Json mine = {{"accountId", "x"},
               {"appPlatform", "y"},
               {"appVersion", "z"},
               {"securyKey", "forged"},
               {"k", "v"}};
  std::make_shared<EchoTask>()->excute(
      mine, [&](const TaskResult&) { ++successes; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return successes == 2; }));
  r = *http().lastRequest("/echo.htm");
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r.param("accountId"), peer::kWangId);
  EXPECT_EQ(r.param("appPlatform"), "ios");
  EXPECT_EQ(r.param("appVersion"), "3.1.2");
  EXPECT_EQ(mine["accountId"], peer::kWangId);  // changed in place
}

TEST_F(TaskTest, FailuresReachTheFailureCallbackAsTheyAre) {
  // The server's failure reply still passes through onResult, so the callback sees its message
  // rather than the fixed text.
  http().replyOnce("POST", "/echo.htm", Reply::failure("不行"));
  std::optional<std::optional<TaskResult>> failed;
  auto task = std::make_shared<EchoTask>();
  task->excute(std::nullopt, nullptr, [&](const std::optional<TaskResult>& r) { failed = r; });
  ASSERT_TRUE(runUntil([&] { return failed.has_value(); }));
  ASSERT_TRUE(failed->has_value());
  EXPECT_EQ((*failed)->message, "不行");

  http().reply("POST", "/echo.htm", Reply::success());
  failed.reset();
  // With no result from onResult, the callback gets an empty optional even though the server
  // replied with success.
  task->absentResult = true;
  task->excute(std::nullopt, nullptr, [&](const std::optional<TaskResult>& r) { failed = r; });
  ASSERT_TRUE(runUntil([&] { return failed.has_value(); }));
  EXPECT_FALSE(failed->has_value());

  // Absent callbacks: the request runs, nothing is called.
  task->excute(std::nullopt, nullptr, nullptr);
  // The third request is counted although neither callback exists.
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/echo.htm") == 3; }));

  // Nobody logged in: nothing sent, "请求异常" at once.
  LoginedUser::setLoginedUser(nullptr);
  failed.reset();
  task->excute(std::nullopt, nullptr, [&](const std::optional<TaskResult>& r) { failed = r; });
  // No waiting here, because the refusal is delivered before excute returns.
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ((*failed)->message, "请求异常");
  EXPECT_NE(log().find("/echo.htm: nobody is logged in"), std::string::npos);
  EXPECT_EQ(http().requestCount("/echo.htm"), 3u);
}

TEST_F(TaskTest, LoginUrlsCarryTheTypedTextsAndADigestOfTheRawOnes) {
  // Reserved URL characters, Chinese text and an empty password, nine pairs in all. The query must
  // decode back to the typed texts, and the digest must cover the raw concatenation.
  const std::string names[] = {"a&b=c#d e", "王芳", "13800000001"};
  const std::string passwords[] = {"p&w=1# 2", "密码", ""};
  for (const auto& name : names) {
    for (const auto& password : passwords) {
      // Stays null until the callback stores the ok flag, which is the condition the wait polls.
      Json done;
      http().route("GET", "/api/loginV5.htm",
                   [](const peer::Request&) { return Reply::success(); });
      HttpRequest::sharedHttpRequest().get(BaseTask::getLoginUrlByUsername(name, password),
                                           std::nullopt,
                                           [&](bool ok, std::optional<Json>) { done = ok; });
      ASSERT_TRUE(runUntil([&] { return !done.is_null(); }));
      auto r = *http().lastRequest("/api/loginV5.htm");
      EXPECT_EQ(r.query, (peer::Params{{"fromAndroid", "false"},
                                       {"appPlatform", "ios"},
                                       {"appVersion", "3.1.2"},
                                       {"auth", peer::md5Hex(name + password)},
                                       {"username", name}}));
    }
  }
  EXPECT_EQ(BaseTask::getAuthByUsername("abc", ""), SecurityUtils::md5HexDigest("abc"));
  const std::string invite = BaseTask::getLoginUrlByInviteCode("a b", "1&2");
  // The device id is everything after the last "&imei="; 6 is the length of that marker.
  const std::string imei = invite.substr(invite.rfind("&imei=") + 6);
  EXPECT_EQ(imei.size(), 36u);
  // Space and '&' arrive percent-encoded, and the parameters appear in the builder's order.
  EXPECT_NE(invite.find("username=a%20b&inviteCode=1%262&imei="), std::string::npos);
}

TEST_F(TaskTest, UserLookupAsksOnlyForUncachedIdsAndCachesBeforeCallingBack) {
  // Accounts 1 and 3 are already stored, so of "1,2,3" only 2 is asked for.
  UserItem cached;
  for (const char* id : {"1", "3"}) {
    cached.accountId = id;
    UserDao::addOrModifyUser(cached);
  }
  // Besides one usable entry, the list holds a bare string and an object without accountId; the
  // lookup still succeeds and stores account 2.
  http().reply(
      "POST", "/android/queryAccounts.htm",
      Reply::json(
          Json{{"success", "0"},
               {"userList",
                Json::array({Json{{"accountId", "2"}, {"userName", "u2"}, {"userRealName", "张三"}},
                             "junk", Json{{"id", "9"}}})}}));
  std::optional<TaskResult> got;
  bool cachedFirst = false;
  auto task = std::make_shared<GetUserTask>();
  task->cacheIfNotExistUser("1,2,3", [&](const TaskResult& r) {
    // Checks, inside the callback, that the store was written before the callback was called.
    cachedFirst = UserDao::getUserByAccountId("2").has_value();
    got = r;
  });
  ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
  EXPECT_EQ(http().lastRequest("/android/queryAccounts.htm")->param("ids"), "2");
  EXPECT_TRUE(got->isSuccess);
  EXPECT_TRUE(cachedFirst);
  auto stored = *UserDao::getUserByAccountId("2");
  EXPECT_EQ(stored.name, "张三");
  EXPECT_EQ(stored.ownerType, 0);

  // An empty callback is not called; the cache is still written.
  task->cacheUser(peer::kLiId, nullptr);
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/android/queryAccounts.htm") == 2; }));

  got.reset();
  task->cacheIfNotExistUser("1,3", [&](const TaskResult& r) { got = r; });
  // All ids are already stored, so the callback runs at once with a failure and nothing is waited
  // for.
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->isSuccess);
  task->cacheIfNotExistUser("  ", [&](const TaskResult& r) { got = r; });
  const std::string text = log();
  EXPECT_NE(text.find("无新缓存用户"), std::string::npos);
  EXPECT_NE(text.find("新缓存用户：2"), std::string::npos);
  EXPECT_NE(text.find("cacheIfNotExistUser：accountIds空"), std::string::npos);
}

TEST_F(TaskTest, PageViewsSendOneSignedRecordEach) {
  // Three calls, but only two requests are expected at this address, and the check below asks only
  // that one of them carries a moduleId.
  StatisticsTask::defaultStatTask()->pageviewStat("");
  StatisticsTask::defaultStatTask()->pageviewStat("m1");
  StatisticsTask::defaultStatTask()->bannerviewStat("春游");
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/api/uploadModuleMining.htm") == 2; }));
  auto requests = http().requestsTo("/api/uploadModuleMining.htm");
  // Sorting by raw query length gives the two requests a fixed order.
  std::sort(requests.begin(), requests.end(),
            [](const auto& a, const auto& b) { return a.rawQuery.size() < b.rawQuery.size(); });
  for (const auto& r : requests) {
    EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
    // The record travels as the last query parameter, with an empty body.
    EXPECT_EQ(r.query.back().first, "mListStr");
    EXPECT_TRUE(r.rawBody.empty());
    Json list = Json::parse(*r.param("mListStr"));
    ASSERT_EQ(list.size(), 1u);
    // The name's quotes and ampersand survive both the JSON and the query encoding.
    EXPECT_EQ(list[0]["name"], "王\"芳\" & co");
    EXPECT_EQ(list[0]["creationTime"], "");
    EXPECT_EQ(list[0]["platformType"], "5");
    EXPECT_EQ(list[0]["phone"], "");
  }
  EXPECT_TRUE(Json::parse(*requests[0].param("mListStr"))[0].contains("moduleId") ||
              Json::parse(*requests[1].param("mListStr"))[0].contains("moduleId"));
  // The name, the user name and the record in the address stay out of the log; the page does not.
  EXPECT_EQ(log().find("王"), std::string::npos);
  EXPECT_EQ(log().find("13800000001"), std::string::npos);
  EXPECT_NE(log().find("\"username\":\"***\""), std::string::npos);
  EXPECT_NE(log().find("\"moduleId\":\"m1\""), std::string::npos);
  EXPECT_NE(log().find("&mListStr=***"), std::string::npos);

  // First a copy of the record with userType "2", then no record at all: neither page view sends
  // anything.
  auto open = std::make_shared<LoginedUser>(*LoginedUser::getLoginedUser());
  open->userType = "2";
  LoginedUser::setLoginedUser(open);
  StatisticsTask::defaultStatTask()->pageviewStat("m2");
  LoginedUser::setLoginedUser(nullptr);
  StatisticsTask::defaultStatTask()->pageviewStat("m3");
  // One poll runs what the calls queued, before the count is read.
  loop().poll();
  EXPECT_EQ(http().requestCount("/api/uploadModuleMining.htm"), 2u);
}

}  // namespace
}  // namespace ql
