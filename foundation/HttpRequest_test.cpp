/*
 * Tests the shared HTTP client against a local test peer: path completion, the offline short-cut,
 * reply checks, form encoding and log masking, time-outs, the network toast, the thread of
 * completions, TLS trust, multipart uploads and downloads into place. Each test drives requests
 * through `client()` and spins the main loop with `wait`, because completions arrive on the main
 * loop. The fixture records every toast and the log text so tests can check what the user was
 * shown and what was logged.
 */
#include "foundation/HttpRequest.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/NetworkState.h"
#include "foundation/ToastHook.h"
#include "platform/config/Config.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Image.h"
#include "testing/Completion.h"
#include "testing/LogCapture.h"
#include "testing/PeerFixture.h"
#include "testpeer/AccountRoutes.h"
#include "testpeer/TestCertificate.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using peer::Reply;
using test::Outcome;

// Every toast shown during a test is recorded as (text, seconds), so tests can assert on both the
// message and its duration.
class HttpRequestTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    ToastHook::install([this](const std::string& text, int duration) {
      toasts.emplace_back(text, ToastHook::seconds(duration));
    });
    // The log capture starts after the peer is set up and is reset before the peer is torn down.
    logCapture.emplace();
  }
  void TearDown() override {
    logCapture.reset();
    PeerFixture::TearDown();
  }
  HttpRequest& client() { return HttpRequest::sharedHttpRequest(); }
  // Spins the main loop until the completion has run at least once. A time-out fails the test, but
  // the ASSERT only returns from this helper, so the caller's checks still run.
  void wait(const Outcome& o) {
    ASSERT_TRUE(runUntil([&] { return o.calls > 0; }));
  }
  std::string log() { return logCapture->text(); }

  std::vector<std::pair<std::string, double>> toasts;
  std::optional<test::LogCapture> logCapture;
};

TEST_F(HttpRequestTest, CompletesPathsAndKeepsAbsoluteUrls) {
  const std::string base = http().baseUrl();
  const struct {
    std::string given, expected;
  } cases[] = {{"/api/loginV5.htm", base + "/api/loginV5.htm"},
               {"http://example.org/a", "http://example.org/a"},
               {"https://example.org/a", "https://example.org/a"}};
  for (const auto& c : cases) EXPECT_EQ(HttpRequest::getRequestUrl(c.given), c.expected);
}

// With the network flag off, the completion runs synchronously before post returns. It gets the
// error object and one toast with the same text. Nothing reaches the peer, and the short-cut
// happens before the request is logged.
TEST_F(HttpRequestTest, NoNetworkCompletesAtOnceAndSendsNothing) {
  NetworkState::setNetworkEnabled(false);
  Outcome o;
  client().post("/any.htm", Json{{"a", "1"}}, o.into());
  EXPECT_TRUE(o.calls > 0);  // before the call returned
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(*o.reply, (Json{{"error", "没有网络连接，请连接网络"}}));
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].first, "没有网络连接，请连接网络");
  EXPECT_EQ(http().requestCount(), 0u);
  EXPECT_EQ(log().find("Request info"), std::string::npos);
}

// Only the detailed completion can tell the client's own offline answer from a server reply with
// the same body, through its `failure` value.
TEST_F(HttpRequestTest, APostCanHearWhyItFailed) {
  http().setSignature("*", "/w.htm", peer::SignatureRule::none());
  struct Heard {
    int calls = 0;
    bool ok = false;
    std::optional<Json> reply;
    std::optional<HttpError> failure;
  };
  // `heard` is shared with the completion, so it stays alive if runUntil gives up first. The
  // network flag is switched back on after each call.
  const auto post = [&](const std::string& path, bool networkOn) {
    NetworkState::setNetworkEnabled(networkOn);
    auto heard = std::make_shared<Heard>();
    client().post(path, std::nullopt,
                  [heard](bool ok, std::optional<Json> reply, const std::optional<HttpError>& f) {
                    ++heard->calls;
                    heard->ok = ok;
                    heard->reply = std::move(reply);
                    heard->failure = f;
                  });
    EXPECT_TRUE(runUntil([&] { return heard->calls > 0; }));
    NetworkState::setNetworkEnabled(true);
    return heard;
  };
  // The client's own no-network answer is told apart from a server reply of the same shape.
  http().replyOnce("POST", "/w.htm", Reply::json({{"error", "没有网络连接，请连接网络"}}));
  // The server's reply looks exactly like the offline answer, yet it counts as a success with no
  // failure.
  auto answered = post("/w.htm", true);
  EXPECT_TRUE(answered->ok);
  EXPECT_FALSE(answered->failure);
  // The offline call yields the same reply object as the server did; only ok and the Offline kind
  // differ. A request count of 1 shows that the offline post sent nothing.
  auto offline = post("/w.htm", false);
  EXPECT_FALSE(offline->ok);
  EXPECT_EQ(offline->reply, answered->reply);
  ASSERT_TRUE(offline->failure);
  EXPECT_EQ(offline->failure->kind, HttpError::Kind::Offline);
  EXPECT_EQ(http().requestCount("/w.htm"), 1u);
  // Transport and reply failures carry their kind and no reply.
  const struct {
    std::string path;
    std::optional<Reply> reply;
    HttpError::Kind kind;
  } cases[] = {{"http://127.0.0.1:1/x.htm", std::nullopt, HttpError::Kind::Refused},
               {"/w.htm", Reply::text("{}", "application/json", 500), HttpError::Kind::BadStatus},
               {"/w.htm", Reply::text("<html/>", "text/html"), HttpError::Kind::BadBody}};
  // In order: port 1 on localhost is expected to refuse the connection; a 500 is refused by status
  // even with a JSON type; text/html is an accepted type, but "<html/>" is no JSON, so BadBody. In
  // each case no reply object is passed on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.reply) http().replyOnce("POST", c.path, *c.reply);
    auto heard = post(c.path, true);
    EXPECT_EQ(heard->calls, 1);
    EXPECT_FALSE(heard->ok);
    EXPECT_FALSE(heard->reply);
    ASSERT_TRUE(heard->failure);
    EXPECT_EQ(heard->failure->kind, c.kind);
  }
}

// The type check ignores case and anything after ';'. Any 2xx status passes, so 201 is accepted.
// The body "1" is valid JSON but is neither an object nor an array, so it is refused.
TEST_F(HttpRequestTest, AcceptsOnlyJsonOfTheExpectedTypes) {
  const struct {
    int status;
    std::string type, body;
    bool accepted;
  } cases[] = {
      {200, "application/json", R"({"a":1})", true},
      {200, "application/json; charset=UTF-8", R"([1,2])", true},
      {200, "TEXT/HTML;charset=utf-8", R"({"a":1})", true},
      {200, "text/plain", R"({"a":1})", true},
      {200, "application/octet-stream", R"({"a":1})", false},
      {200, "application/json", "1", false},
      {200, "application/json", "<html></html>", false},
      {201, "application/json", R"({"a":1})", true},
      {404, "application/json", R"({"a":1})", false},
      {500, "application/json", R"({"a":1})", false},
  };
  http().setSignature("*", "/t.htm", peer::SignatureRule::none());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + std::to_string(c.status) + " " + c.body);
    // `reply` (not `replyOnce`) replaces the peer's answer for each case in turn.
    http().reply("*", "/t.htm", Reply::text(c.body, c.type, c.status));
    Outcome o;
    client().get("/t.htm", std::nullopt, o.into());
    wait(o);
    EXPECT_EQ(o.ok, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(*o.reply, Json::parse(c.body));
    } else {
      EXPECT_FALSE(o.reply);
    }
  }
  // A refused content type is logged, and none of these failures toasts, since none is
  // NotConnected.
  EXPECT_NE(log().find("[ERROR] bad content type"), std::string::npos);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(HttpRequestTest, FormEncodesParametersInOrderAndMasksTheirValuesInTheLog) {
  http().setSignature("*", "/f.htm", peer::SignatureRule::none());
  http().reply("*", "/f.htm", Reply::success());
  Outcome get, post;
  // Parameters follow the path's own query after '&', in the Json's order. Values are
  // percent-encoded, so '&', '=' and '#' cannot split a pair, and the integer 2 is sent as "2".
  client().get("/f.htm?x=1", Json{{"b", "a&b=c"}, {"a", 2}, {"password", "pw#1"}}, get.into());
  wait(get);
  EXPECT_EQ(http().lastRequest("/f.htm")->rawQuery, "x=1&b=a%26b%3Dc&a=2&password=pw%231");
  client().post("/f.htm", Json{{"名", "王 芳"}, {"auth", "abc"}}, post.into());
  wait(post);
  auto r = *http().lastRequest("/f.htm");
  // The POST body is form-encoded: UTF-8 bytes are percent-encoded and a space becomes %20, not
  // '+'.
  EXPECT_EQ(r.rawBody, "%E5%90%8D=%E7%8E%8B%20%E8%8A%B3&auth=abc");
  EXPECT_EQ(r.form, (peer::Params{{"名", "王 芳"}, {"auth", "abc"}}));
  const std::string text = log();
  // In the logged URL, the query value "1" of x is masked as ***, and no parameter value appears
  // in clear text.
  EXPECT_NE(text.find("Request info:\nurl:" + http().baseUrl() + "/f.htm?x=***"),
            std::string::npos);
  EXPECT_EQ(text.find("pw#1"), std::string::npos);
  EXPECT_EQ(text.find("王 芳"), std::string::npos);
  EXPECT_EQ(text.find("\"abc\""), std::string::npos);
  // describeRequest also masks the values of a URL's query (here auth), not only the values of the
  // parameters.
  EXPECT_EQ(
      HttpRequest::describeRequest("http://h/p?auth=d1&u=x&securyKey=k", std::nullopt).find("d1"),
      std::string::npos);
  // Personal values are masked too; the values that name no one stay.
  const Json form{{"studentName", "李小明"},   {"parentName", "李强"}, {"phone", "13700000001"},
                  {"username", "13700000001"}, {"content", "明天见"},  {"platformType", "5"}};
  // This pins LogMask's choices: the values of phone and x in the query are masked while classId's
  // stays, and every personal form value is hidden while platformType's "5" is kept.
  const std::string personal =
      HttpRequest::describeRequest("http://h/p?phone=MTM3&x=1&classId=30102", form);
  for (const char* value : {"MTM3", "李小明", "李强", "13700000001", "明天见"}) {
    EXPECT_EQ(personal.find(value), std::string::npos) << value;
  }
  EXPECT_NE(personal.find("?phone=***&x=***&classId=30102"), std::string::npos) << personal;
  EXPECT_NE(personal.find("\"platformType\": \"5\""), std::string::npos) << personal;
}

// A timeout of 0 leaves the 30-second default in force, so the delayed reply arrives; the
// parameter is still forwarded to the server. The string "1" sets a one-second limit, which the
// delayed reply outlasts, and "timed out" is logged.
TEST_F(HttpRequestTest, TimeoutParameterIsSentAndShortOnesTimeOut) {
  Outcome zero;
  client().post("/test/delayed.htm", Json{{"timeout", 0}}, zero.into());
  wait(zero);  // 30 s default outlasts the delayed reply
  EXPECT_TRUE(zero.ok);
  EXPECT_EQ(http().lastRequest("/test/delayed.htm")->param("timeout"), "0");

  Outcome shortOne;
  client().post("/test/delayed.htm", Json{{"timeout", "1"}}, shortOne.into());
  wait(shortOne);
  EXPECT_FALSE(shortOne.ok);
  EXPECT_NE(log().find("[ERROR] timed out"), std::string::npos);
}

// Calls handlerError directly: only NotConnected with errors shown toasts, and then with the
// network text for 1.5 seconds.
TEST_F(HttpRequestTest, NetworkToastOnlyForNotConnectedWithErrorsShown) {
  const struct {
    HttpError::Kind kind;
    bool show;
    bool toast;
  } cases[] = {{HttpError::Kind::NotConnected, true, true},
               {HttpError::Kind::NotConnected, false, false},
               {HttpError::Kind::Refused, true, false},
               {HttpError::Kind::TimedOut, true, false},
               {HttpError::Kind::BadBody, true, false}};
  for (const auto& c : cases) {
    toasts.clear();
    client().handlerError(HttpError{c.kind, 0, ""}, c.show);
    ASSERT_EQ(toasts.size(), c.toast ? 1u : 0u);
    if (c.toast) {
      EXPECT_EQ(toasts[0], std::make_pair(std::string("网络不可用，请检查网络设置"), 1.5));
    }
  }
  // A refused connection through the real road: failure, no toast.
  Outcome o;
  // A refused connection is a Refused failure, so the real request path shows no toast either.
  client().post("http://127.0.0.1:1/x.htm", std::nullopt, o.into());
  wait(o);
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(HttpRequestTest, CompletionsComeBackOnTheMainLoopFromThePool) {
  http().setSignature("*", "/p.htm", peer::SignatureRule::none());
  http().reply("*", "/p.htm", Reply::success());
  Outcome o;
  bool onMain = false;
  // The post is issued from a pool thread; the completion must still run on the main loop.
  platform::dispatchGlobal([&] {
    client().post("/p.htm", std::nullopt, [&](bool ok, std::optional<Json> object) {
      onMain = loop().isMainThread();
      o.into()(ok, std::move(object));
    });
  });
  wait(o);
  EXPECT_TRUE(o.ok);
  EXPECT_TRUE(onMain);
}

// The test peer's generated certificate is not trusted at first, so verification fails with a TLS
// error. Setting "caBundle" takes effect on the next request because transport() reads it on each
// call.
TEST_F(HttpRequestTest, HttpsVerifiesThePeerAndTrustsAConfiguredCertificate) {
  auto cert = peer::TestCertificate::generate();
  cert.writeTo(sandboxRoot() / "tls");
  http().startTls(peer::TestCertificate::certFile(sandboxRoot() / "tls").string(),
                  peer::TestCertificate::keyFile(sandboxRoot() / "tls").string());
  http().setSignature("*", "/s.htm", peer::SignatureRule::none());
  http().reply("*", "/s.htm", Reply::success());
  const std::string url = http().tlsBaseUrl() + "/s.htm";

  Outcome untrusted;
  client().get(url, std::nullopt, untrusted.into());
  wait(untrusted);
  EXPECT_FALSE(untrusted.ok);
  EXPECT_NE(log().find("[ERROR] TLS failure"), std::string::npos);

  platform::Config::shared().set("caBundle",
                                 peer::TestCertificate::certFile(sandboxRoot() / "tls").string());
  Outcome trusted;
  client().get(url, std::nullopt, trusted.into());
  wait(trusted);
  EXPECT_TRUE(trusted.ok);
  // Cleared so that later tests do not trust this certificate.
  platform::Config::shared().set("caBundle", "");
}

// The outcome follows the integer value of "success": "2" is non-zero, so true; "true" is no
// integer and an absent key counts as false. In every case the reply is passed on unchanged.
TEST_F(HttpRequestTest, UploadSuccessFollowsTheIntegerValueOfSuccess) {
  const struct {
    Json success;
    bool ok;
  } cases[] = {{"1", true},  {1, true},       {"2", true},
               {"0", false}, {"true", false}, {nullptr, false}};
  for (const auto& c : cases) {
    Json reply = {{"message", "m"}};
    if (!c.success.is_null()) reply["success"] = c.success;
    http().reply("POST", "/test/upload.htm", Reply::json(reply));
    Outcome o;
    client().upload("/test/upload.htm", std::nullopt, {UploadFile::bytes("x", "a.txt")}, o.into());
    wait(o);
    EXPECT_EQ(o.ok, c.ok) << c.success.dump();
    EXPECT_EQ(*o.reply, reply);
  }
}

TEST_F(HttpRequestTest, UploadPartsArriveIntactUnderTheirFieldName) {
  const fs::path file = sandboxRoot() / "notes.bin";
  // 70000 bytes of the pattern i % 253, zero bytes included, check that binary content survives
  // the multipart body.
  std::string content(70000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 253);
  std::ofstream(file, std::ios::binary) << content;
  const double quality = HttpRequest::getImageQuality(7);
  // The test expects quality code 7 to map to 0, and the image part must equal the picture's own
  // JPEG at that quality.
  EXPECT_EQ(quality, 0);
  std::vector<uint8_t> rgba(32 * 24 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37);
  std::shared_ptr<const ui::Image> picture = ui::Image::fromPixels(32, 24, rgba);

  Outcome plain;
  std::vector<int64_t> progress;
  client().upload(
      "/test/upload.htm", Json{{"kind", "a"}},
      {UploadFile::bytes("raw", "r.bin", "application/octet-stream"),
       UploadFile::file(file.string(), "p.bin"),
       UploadFile::file("file://" + file.string(), "u.bin", "text/plain"),
       UploadFile::image(picture, "i.jpg")},
      7, [&](int64_t sent, int64_t) { progress.push_back(sent); }, plain.into());
  wait(plain);
  auto r = *http().lastRequest("/test/upload.htm");
  // One form field comes first, then one part per file in the given order, so five parts in all.
  ASSERT_EQ(r.parts.size(), 5u);
  EXPECT_EQ(r.parts[0].name, "kind");
  EXPECT_EQ(r.parts[0].content, "a");
  const struct {
    std::string file, type, content;
  } expected[] = {{"r.bin", "application/octet-stream", "raw"},
                  {"p.bin", "image/jpeg", content},
                  {"u.bin", "text/plain", content},
                  {"i.jpg", "image/jpeg", picture->jpegData(quality).value()}};
  for (size_t i = 0; i < 4; ++i) {
    const auto& p = r.parts[i + 1];
    EXPECT_EQ(p.name, "fileItem");
    EXPECT_EQ(p.filename, expected[i].file);
    EXPECT_EQ(p.contentType, expected[i].type);
    EXPECT_EQ(p.content, expected[i].content);
  }
  ASSERT_FALSE(progress.empty());
  // The upload's progress is logged and reaches 100%.
  EXPECT_NE(log().find("upload process:100% ("), std::string::npos);

  Outcome named;
  // Given "uploadName", the field is sent like any other, and its value becomes the name of every
  // file part.
  client().upload("/test/upload.htm", Json{{"uploadName", "avatar"}},
                  {UploadFile::bytes("x", "x.jpg")}, named.into());
  wait(named);
  r = *http().lastRequest("/test/upload.htm");
  ASSERT_EQ(r.parts.size(), 2u);
  EXPECT_EQ(r.parts[0].name, "uploadName");
  EXPECT_EQ(r.parts[0].content, "avatar");
  EXPECT_EQ(r.parts[1].name, "avatar");
}

// The destination holds "old" until a real file arrives. A 404, a JSON message or a failed move
// leave it untouched and remove the ".tmp".
TEST_F(HttpRequestTest, DownloadReplacesTheFileOnlyWithAFile) {
  const fs::path dest = sandboxRoot() / "d.bin";
  std::ofstream(dest) << "old";
  auto tmpOf = [&] { return fs::path(dest.string() + ".tmp"); };

  Outcome notFound;
  client().download("/test/missing.bin", std::nullopt, dest, notFound.into());
  wait(notFound);
  EXPECT_FALSE(notFound.ok);
  EXPECT_EQ(platform::readFile(dest), "old");
  EXPECT_FALSE(fs::exists(tmpOf()));

  Outcome message;
  client().download("/test/download.json", std::nullopt, dest, message.into());
  wait(message);
  EXPECT_FALSE(message.ok);
  // A JSON answer fails the download but hands back the parsed message.
  EXPECT_EQ(message.reply->value("message", ""), "文件不存在");
  EXPECT_EQ(platform::readFile(dest), "old");
  EXPECT_FALSE(fs::exists(tmpOf()));

  // The downloaded file cannot be moved into place (here its ".tmp" vanished mid-way): the file
  // that was there stays.
  Outcome lost;
  // The progress callback deletes the ".tmp" mid-transfer, so the final move has nothing to move
  // and the download fails.
  client().download(
      "/test/download.bin", std::nullopt, dest, [&](int64_t, int64_t) { fs::remove(tmpOf()); },
      lost.into());
  wait(lost);
  EXPECT_FALSE(lost.ok);
  EXPECT_EQ(platform::readFile(dest), "old");
  EXPECT_FALSE(fs::exists(tmpOf()));

  Outcome binary;
  int64_t lastRead = 0;
  client().download(
      "/test/download.bin", Json{{"v", "1"}}, dest, [&](int64_t read, int64_t) { lastRead = read; },
      binary.into());
  wait(binary);
  EXPECT_TRUE(binary.ok);
  // The file is replaced, its size and the last progress count both equal the demo size, and the
  // parameters became the query.
  EXPECT_EQ(fs::file_size(dest), static_cast<uintmax_t>(peer::kDemoDownloadSize));
  EXPECT_EQ(lastRead, peer::kDemoDownloadSize);
  EXPECT_FALSE(fs::exists(tmpOf()));
  EXPECT_EQ(http().lastRequest("/test/download.bin")->rawQuery, "v=1");
}

}  // namespace
}  // namespace ql
