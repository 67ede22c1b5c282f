/*
 * Drives SimpleTask against the fixture's HTTP peer and checks what each request carried: the
 * method, the path, the ordered query with its trailing signature, the bodies, and the requests
 * that go unsigned. Tests log a record in through `logIn` as needed and run calls through `run`,
 * which hands a fresh task a single-use completion. Further tests check three things: failed
 * preconditions send nothing and never call back, `createTicket` fails synchronously when logged
 * out, and the issued ticket stays out of the log. A last test checks that the partner chance is
 * stored only on status 200.
 */
#include "foundation/SimpleTask.h"

#include <gtest/gtest.h>

#include "platform/config/Config.h"
#include "platform/sandbox/Sandbox.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "store/ZelDao.h"
#include "testing/Completion.h"
#include "testing/LogCapture.h"
#include "testing/PeerFixture.h"
#include "testpeer/UrlForm.h"

namespace ql {
namespace {

using peer::Reply;
using peer::SignatureOutcome;
using test::Outcome;

// A value that changes the request unless it is encoded on its own.
const std::string kOdd = "a&b=c#d+e f青";

class SimpleTaskTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    // ASSERT stops the test if the store cannot open, since the partner-chance test reads records
    // back from it.
    ASSERT_TRUE(ObjectStore::shared().open());
  }
  void TearDown() override {
    // The record is forgotten before the store closes and the peer goes last, so no test starts
    // with an earlier test's login.
    LoginedUser::forgetCurrent();
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }
  // A current record; `ownerType` 2 teacher, 3 parent.
  std::shared_ptr<LoginedUser> logIn(const std::string& ownerType, bool loggedIn = true) {
    auto u = std::make_shared<LoginedUser>();
    // The account id is the awkward value, so every request that carries it shows whether it
    // travels as one value.
    u->accountId = kOdd;
    u->userId = "u&1";
    u->ownerType = ownerType;
    // A blank region, yet the invitation template expects regionId "430100", so a blank region is
    // replaced on the way out.
    u->regionId = "";
    // autoLogin is text; "false" leaves a record that is present but counts as logged out.
    u->autoLogin = loggedIn ? "true" : "false";
    LoginedUser::setLoginedUser(u);
    return u;
  }
  // Runs one request to its end and returns what the peer saw.
  peer::Request run(const std::function<void(SimpleTask&, SimpleTask::Callback)>& call) {
    Outcome o;
    // The task exists only in this expression; anything that still runs afterwards depends on the
    // pending request holding it.
    call(*std::make_shared<SimpleTask>(), o.into());
    // Each call must complete exactly once and successfully; a silent precondition failure shows
    // up here.
    EXPECT_TRUE(test::calledOnce(o));
    EXPECT_TRUE(o.ok);
    auto r = http().lastRequest();
    // A default Request when the peer saw nothing, so the callers' field checks fail instead of
    // dereferencing an empty result.
    return r ? *r : peer::Request{};
  }
  static std::vector<std::string> keysOf(const peer::Params& params) {
    std::vector<std::string> keys;
    // Names in the peer's order, duplicates kept.
    for (const auto& p : params) keys.push_back(p.first);
    return keys;
  }
};

TEST_F(SimpleTaskTest, SignedRequestsCarryRawValuesInOrder) {
  // A parent (owner type 3), so the greeting list passes its non-teacher check.
  logIn("3");
  // The greeting list is sent with this configured id in place of the user's account id.
  const std::string bless = platform::Config::shared().string("blessAccountId");
  // A quote, a backslash and an ampersand: the module list must escape the first two as JSON and
  // leave the third raw.
  const std::vector<std::string> names = {"a\"b", "c\\d", "e&f"};
  struct Case {
    const char* path;
    std::function<void(SimpleTask&, SimpleTask::Callback)> call;
    peer::Params query;  // without "securyKey", which comes last
  };
  // Each case holds the path, the call, and the query the peer must decode, in order.
  const std::vector<Case> cases = {
      {"/api/getClientInvite.htm",
       [](auto& t, auto cb) { t.getInviteContentTemplate(7, cb); },
       {{"accountId", kOdd}, {"regionId", "430100"}, {"type", "7"}}},
      {"/user/registerExperienceUser.htm",
       [](auto& t, auto cb) { t.getInviteCode(kOdd, cb); },
       {{"accountId", kOdd}, {"classId", kOdd}}},
      {"/clazz/getClassesByTeacherID.htm",
       [](auto& t, auto cb) { t.getChargeClasses(cb); },
       {{"accountId", kOdd}}},
      {"/api/modifyRelation.htm",
       [](auto& t, auto cb) { t.modifyRelation(63, cb); },
       {{"accountId", kOdd}, {"relation", "63"}}},
      {"/extend/getMpGroupBlessMsgList.htm",
       [](auto& t, auto cb) { t.getBlessMsgList(cb); },
       {{"accountId", bless}}},
      {"/extend/getMsgAndBonusDetail.htm",
       [](auto& t, auto cb) { t.getBonusDetail("m#1", cb); },
       {{"accountId", kOdd}, {"msgId", "m#1"}}},
      {"/group/getMpGroupById.htm",
       [](auto& t, auto cb) { t.getGroupInfo("g+1 2", cb); },
       {{"accountId", kOdd}, {"groupId", "g+1 2"}}},
      {"/datamining/uploadBannerMining.htm",
       [&](auto& t, auto cb) { t.uploadBannerMining(names, cb); },
       {{"accountId", kOdd},
        {"mListStr", R"([{"userId":"u&1","moduleName":"a\"b","platformType":"5"},)"
                     R"({"userId":"u&1","moduleName":"c\\d","platformType":"5"},)"
                     R"({"userId":"u&1","moduleName":"e&f","platformType":"5"}])"}}},
      {"/api/getDudOzSign.htm",
       [](auto& t, auto cb) { t.getDudOzSign("T=1&x", cb); },
       {{"accountId", kOdd}, {"token", "T=1&x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = run(c.call);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.signature, SignatureOutcome::Accepted);
    // Exactly one pair more than expected: the signature.
    ASSERT_EQ(r.query.size(), c.query.size() + 1);
    // Everything before the signature must match name by name and in order, with the raw values
    // decoded back.
    EXPECT_EQ(peer::Params(r.query.begin(), r.query.end() - 1), c.query);
    EXPECT_EQ(r.query.back().first, "securyKey");
    // The peer recomputes the signature from the expected pairs alone, so it covers neither itself
    // nor any body.
    EXPECT_EQ(r.query.back().second, peer::signatureOf(c.query));
  }
  // Only the tutoring signature has a body: the account id and the ticket, unsigned.
  auto sign = http().lastRequest("/api/getDudOzSign.htm");
  // "T=1&x" must come back as one value, which it can only do if it was encoded.
  EXPECT_EQ(sign->form, (peer::Params{{"accountId", kOdd}, {"token", "T=1&x"}}));
  // The greeting list is signed over the fixed id with that id appended: it ends there twice.
  auto greet = http().lastRequest("/extend/getMpGroupBlessMsgList.htm");
  EXPECT_EQ(greet->param("securyKey"), peer::md5Hex("accountId=" + bless + bless));
}

TEST_F(SimpleTaskTest, FailedPreconditionsSendNothingAndNeverCallBack) {
  // One outcome collects any callback from every call below, so a single stray call makes `calls`
  // non-zero.
  Outcome o;
  auto cb = o.into();
  auto t = std::make_shared<SimpleTask>();
  // Nobody at all.
  t->getInviteContentTemplate(1, cb);
  t->getInviteCode("c", cb);
  t->getChargeClasses(cb);
  // Even an empty item is refused, since nobody is logged in.
  t->addZelChance(ZelItem{});
  t->modifyRelation(51, cb);
  t->getBlessMsgList(cb);
  t->getBonusDetail("m", cb);
  t->getGroupInfo("g", cb);
  t->addRedPacket(cb);
  t->uploadBannerMining({"a"}, cb);
  t->getDudOzSign("T", cb);
  // Included to confirm it neither sends nor calls back.
  t->getSystemConfig(Json(), cb);
  // A record that is present but not logged in, and a teacher.
  logIn("3", false);
  t->getDudOzSign("T", cb);
  // Absent ids are refused even with a record present.
  t->getBonusDetail(std::nullopt, cb);
  t->getGroupInfo(std::nullopt, cb);
  // An empty name list sends no banner report.
  t->uploadBannerMining({}, cb);
  t->addZelChance(std::nullopt);
  // A teacher (owner type 2) is refused here only by the greeting list.
  logIn("2");
  t->getBlessMsgList(cb);
  // Runs queued work first, so a callback deferred to the loop would still be counted.
  loop().poll();
  EXPECT_EQ(o.calls, 0);
  // createTicket is not called above because it is the one call that reports its failure.
  EXPECT_EQ(http().requestCount(), 0u);
}

TEST_F(SimpleTaskTest, TicketAndUnsignedRequests) {
  // Logged out: the failure arrives before createTicket returns, with no traffic.
  Outcome o;
  // The temporary task is gone after this line; the check works because the failure arrives
  // synchronously.
  std::make_shared<SimpleTask>()->createTicket(o.into());
  EXPECT_EQ(o.calls, 1);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(*o.reply, (Json{{"success", "0"}, {"error", "请登录客户端"}}));

  // Without a user: only the platform type; channel "12".
  auto columns = run([](auto& t, auto cb) { t.getColumnList(cb); });
  // Exactly this query: no accountId and no signature when nobody is logged in.
  EXPECT_EQ(columns.rawQuery, "platformType=5");
  auto hot = run([](auto& t, auto cb) { t.getRmhdColumns(3, "430102", cb); });
  // Hot activities send everything in the form and nothing in the query.
  EXPECT_EQ(hot.rawQuery, "");
  EXPECT_EQ(hot.form,
            (peer::Params{
                {"num", "5"}, {"channelPlace", "12"}, {"pageIndex", "3"}, {"regionId", "430102"}}));

  logIn("3");
  columns = run([](auto& t, auto cb) { t.getColumnList(cb); });
  // Logged in, the account id follows the platform type, percent-encoded as a whole, so kOdd's "&"
  // and "=" become escapes.
  EXPECT_EQ(columns.rawQuery, "platformType=5&accountId=" + peer::percentEncode(kOdd));
  hot = run([](auto& t, auto cb) { t.getRmhdColumns(0, "r", cb); });
  // Channel "11" for a logged-in user against "12" without one.
  EXPECT_EQ(hot.param("channelPlace"), "11");
  auto packet = run([](auto& t, auto cb) { t.addRedPacket(cb); });
  EXPECT_EQ(packet.path, "/qmr/app/addRenRenShareRedPacket.htm");
  // The user id "u&1" travels encoded as "u%261", alone in the query.
  EXPECT_EQ(packet.rawQuery, "userId=u%261");

  // The ticket: user id in the query and the body; the ticket itself never reaches the log.
  test::LogCapture capture;
  Outcome ticket;
  std::make_shared<SimpleTask>()->createTicket(ticket.into());
  // The ticket comes from the peer, so the test waits on the loop until the callback has run.
  ASSERT_TRUE(runUntil([&] { return ticket.calls > 0; }));
  auto r = http().lastRequest();
  EXPECT_EQ(r->query, (peer::Params{{"userId", "u&1"}}));
  EXPECT_EQ(r->form, (peer::Params{{"userId", "u&1"}}));
  // The issued ticket becomes the tutoring signature's token.
  const std::string issued = (*ticket.reply)["ticket"].get<std::string>();
  run([&](auto& t, auto cb) { t.getDudOzSign(issued, cb); });
  // Capturing stops before the text is read, so it covers both requests.
  capture.stop();
  const std::string log = capture.text();
  EXPECT_NE(log.find("getDudOzSign"), std::string::npos);
  // The method name proves that logging happened; the ticket value must not appear.
  EXPECT_EQ(log.find(issued), std::string::npos);
}

TEST_F(SimpleTaskTest, EmptyCallbackStillSends) {
  logIn("3");
  // A null completion; the request must still go out.
  std::make_shared<SimpleTask>()->getChargeClasses(nullptr);
  ASSERT_TRUE(
      runUntil([&] { return http().requestCount("/clazz/getClassesByTeacherID.htm") == 1; }));
  // Lets the completion arrive with no callback to call; the test passes if nothing fails then.
  loop().poll();
}

TEST_F(SimpleTaskTest, PartnerChanceStoredOnlyOnStatus200) {
  auto user = logIn("2");
  const auto day = loop().now() + std::chrono::hours(1);
  // Status 500 with "success" "1" first (the earlier record), then 200 with "success" "0".
  http().replyOnce("POST", SimpleTask::kPartnerChancePath,
                   Reply::json({{"status", 500}, {"success", "1"}}));
  std::make_shared<SimpleTask>()->addZelChance(ZelItem{"refused", user->userId, 1, day});
  // Waits for the request to be seen before queueing the next reply, so each reply meets its own
  // request.
  ASSERT_TRUE(runUntil([&] { return http().requestCount(SimpleTask::kPartnerChancePath) == 1; }));
  http().replyOnce("POST", SimpleTask::kPartnerChancePath,
                   Reply::json({{"status", "200"}, {"success", "0"}}));
  std::make_shared<SimpleTask>()->addZelChance(
      ZelItem{"stored", user->userId, 1, day + std::chrono::minutes(5)});
  ASSERT_TRUE(
      runUntil([&] { return ZelDao::findByCreationTime(user->userId, day).uuid.has_value(); }));
  // The lookup at `day` finds "stored", not "refused", though "stored" was created five minutes
  // later.
  EXPECT_EQ(ZelDao::findByCreationTime(user->userId, day).uuid, "stored");
  auto r = http().lastRequest(SimpleTask::kPartnerChancePath);
  // The partner form nests fields under params[...]; the teacher (owner type 2) is sent as role
  // type "3".
  EXPECT_EQ(r->form, (peer::Params{{"params[userId]", "u&1"}, {"params[roleType]", "3"}}));
}

}  // namespace
}  // namespace ql
