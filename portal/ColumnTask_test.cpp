/*
 * Drives ColumnTask against the local peer and checks each request as it arrives. The fixture's
 * call helper runs one method with a recording Outcome, waits for a new request, lets the loop
 * settle and returns that single request. The first test is table driven over the address-style
 * calls: each case starts as a visitor, may log in, and then checks the path, the decoded and raw
 * query, the empty body and the unchecked signature. The second test covers the fire-and-forget
 * click upload and the signed usage pair, including the refusals that send nothing and a server
 * failure that calls nothing back.
 */
#include "portal/ColumnTask.h"

#include <functional>

#include "foundation/KeyUtils.h"
#include "foundation/NetworkState.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "portal/PortalFixture.h"
#include "testing/Completion.h"
#include "testpeer/UrlForm.h"

namespace ql {
namespace {

using test::Outcome;

class ColumnTaskTest : public test::PortalFixture {
 protected:
  // Runs one call and answers the one request it made.
  peer::Request call(const std::function<void(ColumnTask&, ColumnTask::Callback)>& run,
                     Outcome* outcome = nullptr) {
    // Callers that don't inspect the completion get a local Outcome.
    Outcome own;
    Outcome& o = outcome ? *outcome : own;
    // Counting first means requests from earlier steps can't satisfy the wait.
    const size_t before = http().requestCount();
    // The task is released once this statement ends; the reply still reaches the Outcome, as the
    // completions keep only the callback.
    run(*std::make_shared<ColumnTask>(), o.into());
    EXPECT_TRUE(runUntil([&] { return http().requestCount() > before; }));
    EXPECT_TRUE(settle());
    // Exactly one new request: the wait alone would accept more.
    EXPECT_EQ(http().requestCount(), before + 1);
    return *http().lastRequest();
  }
};

TEST_F(ColumnTaskTest, AddressStyleRequestsKeepTheirOrderAndValues) {
  // Holds "&", "=", "#" and a space, each of which would split or cut the query if sent unencoded.
  const std::string odd = "a&b=c#d e";
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::function<void(ColumnTask&, ColumnTask::Callback)> run;
    std::string path;
    peer::Params query;
  };
  const Case cases[] = {
      {"visitor column list",
       [] {},
       [](auto& t, auto cb) {
         // A visitor: empty account and region, not the configured default; text and number types
         // join alike.
         t.getColumnListByTypes(Json::array({"1412", 1413}), 0, cb);
       },
       ColumnTask::kColumnsPath,
       {{"accountId", ""},
        {"regionId", ""},
        {"num", "0"},
        {"platformType", "5"},
        {"columnTypesStr", "1412,1413"}}},
      {"six-digit region cut to four",
       [&] { logIn(odd, "u", "430211"); },
       [](auto& t, auto cb) { t.getColumnListByTypes(Json::array({1422}), 3, cb); },
       ColumnTask::kColumnsPath,
       {{"accountId", odd},
        {"regionId", "4302"},
        {"num", "3"},
        {"platformType", "5"},
        {"columnTypesStr", "1422"}}},
      {"blank region: the configured default",
       [] { logIn("acc", "u", " "); },
       [](auto& t, auto cb) { t.getColumnListByTypes(Json::array(), 0, cb); },
       ColumnTask::kColumnsPath,
       {{"accountId", "acc"},
        {"regionId", "4301"},
        {"num", "0"},
        {"platformType", "5"},
        {"columnTypesStr", ""}}},
      {"short region whole",
       [] { logIn("acc", "u", "43"); },
       [](auto& t, auto cb) { t.getColumnListByTypes(Json::array({"1414"}), 0, cb); },
       ColumnTask::kColumnsPath,
       {{"accountId", "acc"},
        {"regionId", "43"},
        {"num", "0"},
        {"platformType", "5"},
        {"columnTypesStr", "1414"}}},
      {"hot topics page",
       [&] { logIn(odd); },
       [](auto& t, auto cb) { t.getColumnList1414(15, 4000000000ull, cb); },
       ColumnTask::kColumnsByPagePath,
       {{"accountId", odd},
        {"pageSize", "15"},
        {"pageIndex", "4000000000"},
        {"columnTypesStr", "1414"}}},
      {"publish times",
       [] {},
       [&](auto& t, auto cb) {
         // A type holding the odd text comes out verbatim in the joined value.
         t.getLastestPublishTime(Json::array({"1422", 1412, odd}), cb);
       },
       ColumnTask::kPublishTimePath,
       {{"columnTypesStr", "1422,1412," + odd}}},
      {"click counts",
       [] {},
       [](auto& t, auto cb) {
         t.getClickedCount(Json::array({"1422", "1412"}), cb);
       },
       ColumnTask::kClickedCountPath,
       {{"columnTypesStr", "1422,1412"}}},
      {"partner list of a visitor: the bare path",
       [] {},
       [](auto& t, auto cb) { t.getLbFeeServiceList("ignored", cb); },
       ColumnTask::kPartnerListPath,
       {}},
      {"partner list of a user",
       [] { logIn("acc"); },
       [&](auto& t, auto cb) { t.getLbFeeServiceList(odd, cb); },
       ColumnTask::kPartnerListPath,
       {{"accountId", odd}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts as a visitor; setUp logs in where the case needs a user.
    LoginedUser::forgetCurrent();
    c.setUp();
    Outcome o;
    auto r = call(c.run, &o);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.query, c.query);  // decoded, in wire order
    EXPECT_EQ(r.rawBody, "");
    std::string raw;
    // The expected raw query encodes each key and value on its own and joins them with "&", so an
    // encoded "&" inside a value cannot pass for a separator.
    for (const auto& [k, v] : c.query) {
      raw += (raw.empty() ? "" : "&") + peer::percentEncode(k) + "=" + peer::percentEncode(v);
    }
    EXPECT_EQ(r.rawQuery, raw);
    EXPECT_EQ(r.signature, peer::SignatureOutcome::NotChecked);
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.ok);  // the reply handed over unchanged
    // The peer's accepted reply carries success "1".
    EXPECT_EQ((*o.reply)["success"], "1");
  }
}

TEST_F(ColumnTaskTest, ClickAndUsageRecords) {
  // A blank id sends nothing; an id with a quote and a backslash stays inside its JSON string.
  std::make_shared<ColumnTask>()->addClickedCount(std::string(" \n"));
  std::make_shared<ColumnTask>()->addClickedCount(std::nullopt);
  const std::string id = "9\"1\\0";
  std::make_shared<ColumnTask>()->addClickedCount(id);
  ASSERT_TRUE(waitForRequests(ColumnTask::kAddClickPath, 1));
  settle();
  EXPECT_EQ(http().requestCount(), 1u);
  auto click = *http().lastRequest();
  ASSERT_EQ(click.form.size(), 1u);
  EXPECT_EQ(click.form[0].first, "cmArrayStr");
  // Parsed on both sides, so key order and spacing don't matter.
  EXPECT_EQ(Json::parse(click.form[0].second), Json::parse(R"([{"id":"9\"1\\0","count":1}])"));

  // Usage records need a stored record and an id; nothing is sent otherwise.
  Outcome none;
  // No one is logged in yet, so the refusal arrives before the call returns.
  std::make_shared<ColumnTask>()->addCPClickCount("cp01", "index", none.into());
  EXPECT_EQ(none.calls, 1);  // at once
  EXPECT_FALSE(none.ok);
  EXPECT_FALSE(none.reply);
  std::make_shared<ColumnTask>()->modifyExCpUsageId("u1");
  // An account id with "&" checks that the form body encodes values.
  logIn("acc&1");
  Outcome blank;
  std::make_shared<ColumnTask>()->addCPClickCount(std::string("  "), std::nullopt, blank.into());
  EXPECT_EQ(blank.calls, 1);
  EXPECT_FALSE(blank.ok);
  std::make_shared<ColumnTask>()->modifyExCpUsageId(std::string(""));
  settle();
  // Still only the click upload: the four refused calls sent nothing.
  EXPECT_EQ(http().requestCount(), 1u);

  Outcome started;
  auto add = call([](auto& t, auto cb) { t.addCPClickCount("cp01", std::nullopt, cb); }, &started);
  EXPECT_EQ(add.path, ColumnTask::kAddUsagePath);
  EXPECT_EQ(add.rawQuery, "");
  EXPECT_EQ(add.form, (peer::Params{{"accountId", "acc&1"},
                                    {"cpId", "cp01"},
                                    {"platformType", "5"},
                                    {"deviceNumber", KeyUtils::setKeyChainValue()},
                                    {"appVersion", "3.1.2"},
                                    {"appPage", "study"},
                                    {"securyKey", add.param("securyKey").value_or("")}}));
  EXPECT_EQ(add.signature, peer::SignatureOutcome::Accepted);
  ASSERT_TRUE(started.ok);
  const std::string usage = (*started.reply)["exCpUsageId"];

  std::make_shared<ColumnTask>()->modifyExCpUsageId(usage);
  ASSERT_TRUE(waitForRequests(ColumnTask::kModifyUsagePath, 1));
  auto modify = *http().lastRequest(ColumnTask::kModifyUsagePath);
  // accountId, exCpUsageId and securyKey.
  EXPECT_EQ(modify.form.size(), 3u);
  EXPECT_EQ(modify.param("exCpUsageId"), usage);
  EXPECT_EQ(modify.signature, peer::SignatureOutcome::Accepted);

  // A transport failure calls nothing: every caller acts on success only.
  http().setFault("POST", ColumnTask::kAddUsagePath, {peer::Fault::Kind::Status500});
  Outcome failed;
  std::make_shared<ColumnTask>()->addCPClickCount("cp01", "index", failed.into());
  // Waiting for the second request proves the failing one was sent; settle then gives a late
  // callback time to show.
  ASSERT_TRUE(waitForRequests(ColumnTask::kAddUsagePath, 2));
  settle();
  EXPECT_EQ(failed.calls, 0);
}

}  // namespace
}  // namespace ql
