/*
 * Checks how the connection helpers build requests and read replies, against the fixture's app
 * server and collector. wait() starts one request, runs the loop until its completion has stored a
 * result and returns that result, or an empty one if none came.
 */
#include "statistics/ROVAEHttpConnectionManage.h"

#include <gtest/gtest.h>

#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "statistics/StatisticsTesting.h"

namespace ql {
namespace {

using peer::Reply;
using M = ROVAEHttpConnectionManage;

class ROVAEHttpConnectionManageTest : public test::StatisticsPeerFixture {
 protected:
  ROVAEResponseRes wait(const std::function<void(M::Completion)>& start) {
    std::optional<ROVAEResponseRes> out;
    start([&](ROVAEResponseRes r) { out = std::move(r); });
    EXPECT_TRUE(runUntil([&] { return out.has_value(); }));
    return out.value_or(ROVAEResponseRes{});
  }
};

// Each case gets a whitespace-only reply. The target shows the parameters appended in the order
// given, every key and value percent-encoded, and the address's last character dropped when there
// are no parameters.
TEST_F(ROVAEHttpConnectionManageTest, QueryAddressesAndBlankReplies) {
  // The app server checks no signature on these two paths.
  http().setSignature("GET", "/q", peer::SignatureRule::none());
  http().setSignature("GET", "/q/", peer::SignatureRule::none());
  const std::string base = peer().appServerUrl();
  struct Case {
    std::string address;
    Json params;
    std::string target;  // what reached the server, path and raw query
  };
  const Case cases[] = {
      {base + "/q?", Json::object(), "/q"},
      {base + "/q?", Json{{"a", 1}}, "/q?a=1"},
      {base + "/q?", Json{{"b", "x y"}, {"a", "1&2=3"}, {"c", "中"}},
       "/q?b=x%20y&a=1%262%3D3&c=%E4%B8%AD"},
      {base + "/q/", Json::object(), "/q"},
  };
  for (const auto& c : cases) {
    http().replyOnce("GET", "/q", Reply::text("  \r\n"));
    const auto res = wait([&](M::Completion done) { M::get(c.address, c.params, done); });
    auto last = http().lastRequest();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->path + (last->rawQuery.empty() ? "" : "?" + last->rawQuery), c.target);
    // A blank reply reads as an empty object.
    EXPECT_EQ(res.respObj, Json::object());
    EXPECT_FALSE(res.error);
  }
  // Non-UTF-8 bytes also read as an empty object for get.
  http().replyOnce("GET", "/q", Reply::bytes("\xff\xfe", "application/octet-stream"));
  EXPECT_EQ(wait([&](M::Completion d) { M::get(base + "/q?", {}, d); }).respObj, Json::object());
}

TEST_F(ROVAEHttpConnectionManageTest, FormPostsAndUnreadableReplies) {
  const std::string base = peer().collectorUrl();
  // An empty form posts an empty body. The empty reply is an error with an empty domain and the
  // HTTP status 200 as its code.
  collector().replyOnce(Reply::text(""));
  auto empty = wait([&](M::Completion d) { M::post(base, peer::Collector::kPath, {}, d); });
  EXPECT_EQ(collector().received().at(0).rawBody, "");
  EXPECT_FALSE(empty.respObj);
  ASSERT_TRUE(empty.error);
  EXPECT_EQ(empty.error->domain, "");
  EXPECT_EQ(empty.error->code, 200);

  // A non-JSON page keeps its status as the code and its body as the description. The form shows
  // "z" before "a" and "+" encoded as %2B.
  collector().replyOnce(Reply::text("<html>nope</html>", "text/html", 502));
  auto html = wait([&](M::Completion d) {
    M::post(base, peer::Collector::kPath, Json{{"z", "1 2"}, {"a", "+"}}, d);
  });
  EXPECT_EQ(collector().received().at(1).rawBody, "z=1%202&a=%2B");
  ASSERT_TRUE(html.error);
  EXPECT_EQ(html.error->code, 502);
  EXPECT_EQ(html.error->description, "<html>nope</html>");

  // A JSON array is a structured reply, so it is returned as is, without an error.
  collector().replyOnce(Reply::json(Json::array({1})));
  auto array = wait([&](M::Completion d) { M::post(base, peer::Collector::kPath, {}, d); });
  EXPECT_EQ(array.respObj, Json::array({1}));
  EXPECT_FALSE(array.error);
}

TEST_F(ROVAEHttpConnectionManageTest, HttpsBaseIsUsedAsGivenWithVerification) {
  // The collector speaks plain HTTP: an https base must reach it over TLS and fail the handshake,
  // never be rewritten or sent in the clear.
  const std::string https = "https://127.0.0.1:" + std::to_string(peer().collector().port());
  platform::Config::shared().set(platform::Config::kStatisticsCollector, https);
  EXPECT_EQ(M::collectorBase(), https);
  auto res = wait([&](M::Completion d) {
    M::postStatisticsWithEvents(Json::array({Json{{"a", "1"}}}), d);
  });
  ASSERT_TRUE(res.error);
  // The error's domain names the TLS error kind, and no request carrying a form reached the
  // collector.
  EXPECT_EQ(res.error->domain, platform::httpErrorKindName(platform::HttpErrorKind::Tls));
  for (const auto& r : collector().received()) EXPECT_TRUE(r.form.empty());
}

}  // namespace
}  // namespace ql
