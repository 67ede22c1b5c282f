/*
 * Drives a live server over HTTP through client helpers. The fixture starts the server on an
 * ephemeral port with signature checks off. Each test scripts routes, queued replies, holds,
 * faults or signature rules, then checks both the client's answer and the request log. The
 * signature tests turn checking back on through the default rule or per-route rules.
 */
#include "testpeer/HttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testpeer/PeerTestClients.h"
#include "testpeer/UrlForm.h"

namespace ql::peer {
namespace {

using probe::fetch;
using probe::post;

class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Signatures are off by default so that tests unrelated to signing need no securyKey; the
    // signature tests set Required again.
    server.setDefaultSignature(SignatureRule::none());
    server.start();
  }
  std::string url(const std::string& path) const { return server.baseUrl() + path; }
  HttpServer server;
};

TEST_F(HttpServerTest, QueuedRepliesGoFirstThenTheRouteThenNotFound) {
  server.reply("*", "/api/x.htm", Reply::success({{"n", 0}}));
  server.replyOnce("*", "/api/x.htm", Reply::failure("first"));
  server.replyOnce("*", "/api/x.htm", Reply::json(Json{{"success", "1"}, {"n", 2}}));
  server.reply("GET", "/api/x.htm", Reply::text("only GET"));

  // The POST and then the GET drain the "*" queue in order, because the GET finds no GET queue and
  // falls back to it. After that, POST reaches the "*" route and GET reaches its own route.
  EXPECT_EQ(post(url("/api/x.htm"), "").body, R"({"success":"0","message":"first"})");
  EXPECT_EQ(fetch(url("/api/x.htm")).body, R"({"success":"1","n":2})");
  EXPECT_EQ(post(url("/api/x.htm"), "").body, R"({"success":"1","message":"操作成功","n":0})");
  EXPECT_EQ(fetch(url("/api/x.htm")).body, "only GET");

  auto missing = fetch(url("/api/none.htm"));
  EXPECT_EQ(missing.status, 404);
  auto log = server.requests();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_TRUE(log[3].routed);
  // The request to an unknown path is logged too, unrouted, with index 4.
  EXPECT_FALSE(log[4].routed);
  EXPECT_EQ(log[4].index, 4u);
}

TEST_F(HttpServerTest, HeldRepliesWaitForTheReleaseAndAreDecidedThen) {
  server.reply("POST", "/api/held.htm", Reply::failure("before"));
  server.hold("POST", "/api/held.htm");
  std::vector<std::string> bodies(2);
  std::vector<std::thread> clients;
  for (auto& body : bodies) {
    // Each client thread blocks in post() until the route is released.
    clients.emplace_back([&] { body = post(url("/api/held.htm"), "").body; });
  }
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls waiting() because held requests give no other signal; the limit keeps a failure from
  // hanging the test.
  while (server.waiting("/api/held.htm") < 2 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::yield();
  }
  EXPECT_EQ(server.waiting("/api/held.htm"), 2u);
  EXPECT_EQ(server.requestCount(), 0u);  // logged once answered
  // Other routes go on meanwhile.
  EXPECT_EQ(post(url("/api/other.htm"), "").status, 404);
  // Replaced while held: both clients get this new body, which shows the reply is decided after
  // release.
  server.reply("POST", "/api/held.htm", Reply::success());
  server.release("POST", "/api/held.htm");
  for (auto& c : clients) c.join();
  for (const auto& body : bodies) EXPECT_EQ(body, R"({"success":"1","message":"操作成功"})");
  EXPECT_EQ(server.waiting(), 0u);
}

TEST_F(HttpServerTest, LogKeepsTheRawQueryAndBodyAndDecodesThemInWireOrder) {
  server.reply("*", "/api/q.htm", Reply::success());
  // Covers a percent-encoded UTF-8 value, "+" as a space, an empty value and a name without "=",
  // decoded below in wire order.
  const std::string query = "zeta=1&alpha=%E4%B8%AD%20%E6%96%87&mid=a+b&empty=&flag";
  // The encoded "&" and "=" in a's value must decode into the value instead of splitting the pair.
  const std::string body = "b=2&a=x%26y%3Dz&c=%E7%8F%AD";
  auto r = post(url("/api/q.htm?" + query), body);
  ASSERT_EQ(r.code, CURLE_OK);

  auto req = server.lastRequest("/api/q.htm");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->method, "POST");
  EXPECT_EQ(req->rawQuery, query);
  EXPECT_EQ(req->rawBody, body);
  EXPECT_EQ(
      req->query,
      (Params{{"zeta", "1"}, {"alpha", "中 文"}, {"mid", "a b"}, {"empty", ""}, {"flag", ""}}));
  EXPECT_EQ(req->form, (Params{{"b", "2"}, {"a", "x&y=z"}, {"c", "班"}}));
  EXPECT_EQ(req->param("a"), "x&y=z");
  EXPECT_EQ(req->header("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(
      req->paramsJson().dump(),
      R"({"zeta":"1","alpha":"中 文","mid":"a b","empty":"","flag":"","b":"2","a":"x&y=z","c":"班"})");
}

TEST_F(HttpServerTest, MultipartPartsAreCapturedInOrderWithTheirBytes) {
  server.reply("POST", "/user/uploadAvatar.htm", Reply::success());
  // The explicit length keeps the bytes after the embedded zero, which the plain literal
  // constructor would cut off.
  std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
  auto r = probe::fetch(url("/user/uploadAvatar.htm"), nullptr,
                        {{"accountId", "", "", "a1"}, {"file", "head.jpg", "image/jpeg", jpeg}});
  ASSERT_EQ(r.status, 200);
  auto req = server.lastRequest();
  ASSERT_TRUE(req);
  ASSERT_EQ(req->parts.size(), 2u);
  EXPECT_EQ(req->parts[0].name, "accountId");
  EXPECT_EQ(req->parts[0].content, "a1");
  EXPECT_EQ(req->parts[1].filename, "head.jpg");
  EXPECT_EQ(req->parts[1].contentType, "image/jpeg");
  EXPECT_EQ(req->parts[1].content, jpeg);
  // The file part is left out of params().
  EXPECT_EQ(req->params(), (Params{{"accountId", "a1"}}));
}

struct FaultCase {
  const char* name;
  Fault fault;
  long status;
  const char* contentType;
  const char* body;  // nullptr: the transfer itself must fail
};

TEST_F(HttpServerTest, InjectedFaultsReachTheWire) {
  using K = Fault::Kind;
  using S = Fault::Success;
  const FaultCase cases[] = {
      {"text 0",
       {K::None, S::Text0, {}},
       200,
       "application/json",
       R"({"success":"0","message":"ok","n":1})"},
      {"true",
       {K::None, S::TextTrue, {}},
       200,
       "application/json",
       R"({"success":"true","message":"ok","n":1})"},
      {"number 1",
       {K::None, S::Number1, {}},
       200,
       "application/json",
       R"({"success":1,"message":"ok","n":1})"},
      {"absent", {K::None, S::Absent, {}}, 200, "application/json", R"({"message":"ok","n":1})"},
      {"500", {K::Status500, S::AsIs, {}}, 500, "text/html", "Internal Server Error"},
      {"content type",
       {K::WrongContentType, S::AsIs, {}},
       200,
       "text/html",
       R"({"success":"1","message":"ok","n":1})"},
      {"not json",
       {K::NotJson, S::AsIs, {}},
       200,
       "application/json",
       "<html><body>not json</body></html>"},
      {"scalar", {K::JsonScalar, S::AsIs, {}}, 200, "application/json", "1"},
      {"delay",
       {K::None, S::AsIs, std::chrono::milliseconds(30)},
       200,
       "application/json",
       R"({"success":"1","message":"ok","n":1})"},
      {"closed", {K::CloseConnection, S::AsIs, {}}, 200, "", nullptr},
  };
  // The base body that the success variants rewrite: text "1" becomes "0", "true", number 1, or
  // disappears.
  server.reply("*", "/api/f.htm", Reply::json(Json{{"success", "1"}, {"message", "ok"}, {"n", 1}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case with times=1, since the previous fault was erased after its single
    // use.
    server.setFault("*", "/api/f.htm", c.fault, 1);
    auto r = post(url("/api/f.htm"), "a=1");
    if (!c.body) {
      EXPECT_NE(r.code, CURLE_OK);
    } else {
      ASSERT_EQ(r.code, CURLE_OK);
      EXPECT_EQ(r.status, c.status);
      // rfind at 0 is a prefix test, so "application/json;charset=UTF-8" matches
      // "application/json".
      EXPECT_EQ(r.contentType.rfind(c.contentType, 0), 0u) << r.contentType;
      EXPECT_EQ(r.body, c.body);
    }
    // The fault was for one request only.
    EXPECT_EQ(post(url("/api/f.htm"), "a=1").body, R"({"success":"1","message":"ok","n":1})");
  }
  // Two requests per case, the closed one included, because requests are logged before their reply
  // is written.
  EXPECT_EQ(server.requestCount("/api/f.htm"), 2 * std::size(cases));
}

// --- Signature -----------------------------------------------------------------------------

TEST(Signature, FollowsTheServersRule) {
  // The rule shown: pairs sorted by name as key=value joined by "&", then the accountId value
  // appended. "accountId=77" is the key, the value and the appended value.
  EXPECT_EQ(signatureOf({{"accountId", "123"}, {"type", "2"}}), md5Hex("accountId=123&type=2123"));
  EXPECT_EQ(signatureOf({{"accountId", "7"}}), md5Hex("accountId=77"));
  // Upper case sorts first; "securyKey" never counts; values go in unescaped.
  EXPECT_EQ(signatureOf({{"a", "1"}, {"B", "x&y=z"}, {"accountId", "9"}, {"securyKey", "zz"}}),
            md5Hex("B=x&y=z&a=1&accountId=99"));
  // The second argument replaces the appended value, as for routes whose tail is the phone number.
  EXPECT_EQ(signatureOf({{"phone", "139"}, {"type", "1"}}, "139"), md5Hex("phone=139&type=1139"));
  EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  // UTF-16 order: U+FF21 (one unit) sorts after U+1F600 (a surrogate pair starting 0xD83D).
  EXPECT_TRUE(lessUtf16("\xF0\x9F\x98\x80", "\xEF\xBC\xA1"));
}

TEST_F(HttpServerTest, SignedRequestsAreAcceptedAndAChangedParameterIsRefused) {
  server.setDefaultSignature(SignatureRule::required());
  server.reply("*", "/api/s.htm", Reply::success());
  Params p{
      {"appPlatform", "ios"}, {"appVersion", "3.1.2"}, {"accountId", "a1"}, {"name", "王 芳&"}};
  // Signed over all four parameters, with securyKey added last.
  p.emplace_back("securyKey", signatureOf(p));

  // Signed body (form fields) and signed query (written by hand, POST without body).
  EXPECT_NE(post(url("/api/s.htm"), encodeForm(p)).body.find(R"("success":"1")"),
            std::string::npos);
  // The same pairs in the query of a bodyless POST are accepted too, since params() reads the
  // query and the body alike.
  EXPECT_NE(post(url("/api/s.htm?" + encodeForm(p)), "").body.find(R"("success":"1")"),
            std::string::npos);

  Params changed = p;
  // Only the name loses its "&", so the old signature no longer matches.
  changed[3].second = "王 芳";
  auto refused = post(url("/api/s.htm"), encodeForm(changed));
  EXPECT_EQ(refused.body, HttpServer::signatureRefusal().body);
  // Drops the trailing securyKey, so the check refuses for want of it.
  Params unsigned_(p.begin(), p.end() - 1);
  EXPECT_EQ(post(url("/api/s.htm"), encodeForm(unsigned_)).body,
            HttpServer::signatureRefusal().body);

  // Both refusals are logged like the accepted requests, together with their outcome.
  auto log = server.requests();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].signature, SignatureOutcome::Accepted);
  EXPECT_EQ(log[1].signature, SignatureOutcome::Accepted);
  EXPECT_EQ(log[2].signature, SignatureOutcome::Refused);
  EXPECT_EQ(log[3].signature, SignatureOutcome::Refused);
}

TEST_F(HttpServerTest, PerRouteSignatureRules) {
  server.setDefaultSignature(SignatureRule::required());
  server.reply("*", "/open.htm", Reply::success());
  server.reply("*", "/maybe.htm", Reply::success());
  server.reply("*", "/sms.htm", Reply::success());
  server.setSignature("*", "/open.htm", SignatureRule::none());
  server.setSignature("*", "/maybe.htm", SignatureRule::ifPresent());
  server.setSignature("*", "/sms.htm", SignatureRule::required("phone"));
  const std::string ok = Reply::success().body;

  // Mode None ignores even a wrong key.
  EXPECT_EQ(post(url("/open.htm"), "accountId=1&securyKey=wrong").body, ok);
  // IfPresent lets a request without securyKey through, but checks one that carries it.
  EXPECT_EQ(post(url("/maybe.htm"), "userId=1").body, ok);
  EXPECT_EQ(post(url("/maybe.htm"), "accountId=1&securyKey=wrong").body,
            HttpServer::signatureRefusal().body);
  Params sms{{"phone", "13900000004"}, {"type", "1"}};
  // required("phone") appends the phone's value, so the signature is made with it as the tail.
  sms.emplace_back("securyKey", signatureOf(sms, "13900000004"));
  EXPECT_EQ(post(url("/sms.htm?" + encodeForm(sms)), "").body, ok);
  // The first request, to the None route, was never checked.
  EXPECT_EQ(server.requests()[0].signature, SignatureOutcome::NotChecked);
}

}  // namespace
}  // namespace ql::peer
