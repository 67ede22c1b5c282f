/*
 * Exercises the transport against a real HTTP server on a loopback port. It covers query and form
 * round trips, multipart upload with progress, download to a file, the mapping of failures to
 * error kinds, and cancellation. fetch() sends through the shared transport and runs the main loop
 * until the completion arrives, since completions are only delivered there. The /slow handler
 * blocks on a condition variable so that timeouts and cancels have a pending request to interrupt.
 */
#include "platform/http/HttpTransport.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/sandbox/Sandbox.h"
#include "testing/Fixture.h"

namespace ql::platform {
namespace {

// A real HTTP server on an ephemeral loopback port, in its own thread.
class HttpTransportTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Echoes the decoded q parameter inside a JSON object.
      res.set_content("{\"q\":\"" + req.get_param_value("q") + "\"}", "application/json");
    });
    server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      // Echoes the raw body under a content type with a parameter, so mediaType() has something to
      // strip.
      res.set_content(req.body, "text/plain; charset=utf-8");
    });
    server.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      files = req.files;
      res.set_content("{\"success\":1}", "application/json");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // 1 << 20 is 1048576 bytes of body.
      res.set_content(std::string(1 << 20, 'x'), "application/octet-stream");
    });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex);
      // Waits up to 5 s for TearDown to release it, so a hung request cannot block shutdown
      // forever.
      release.wait_for(lock, std::chrono::seconds(5), [this] { return released; });
      res.set_content("{}", "application/json");
    });
    server.set_keep_alive_max_count(1);  // stop() must not wait out an idle keep-alive
    // The OS picks a free port. Listening starts in the thread, and the spin below waits until the
    // server is running.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  void TearDown() override {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    release.notify_all();
    server.stop();
    thread.join();
    Fixture::TearDown();
  }
  std::string url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  HttpResponse fetch(HttpRequestData outgoing) {
    std::optional<HttpResponse> got;
    HttpTransport::shared().send(std::move(outgoing), [&](HttpResponse r) { got = std::move(r); });
    // Fails the test if runUntil gives up; the default response keeps the later checks from
    // crashing.
    EXPECT_TRUE(runUntil([&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::condition_variable release;
  bool released = false;
  httplib::MultipartFormDataMap files;
};

TEST_F(HttpTransportTest, GetAndPostReachTheServerAndCompleteOnTheMainLoop) {
  // The value is percent-encoded, so the server decodes it back to the same text for the echo.
  auto r = fetch({.method = "GET", .url = url("/echo?q=" + percentEncode("青 &="))});
  EXPECT_TRUE(r.transportOk());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "{\"q\":\"青 &=\"}");
  EXPECT_EQ(r.mediaType(), "application/json");

  auto p = fetch({.method = "POST",
                  .url = url("/form"),
                  .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                  .body = "a=1&b=2"});
  EXPECT_EQ(p.body, "a=1&b=2");
  EXPECT_EQ(p.mediaType(), "text/plain");
}

TEST_F(HttpTransportTest, MultipartStreamsFilesAndReportsUploadProgress) {
  auto file = sandboxRoot() / "voice.amr";
  // 6 header bytes plus 100000 filler bytes make the 100006 checked below.
  ASSERT_TRUE(writeFileAtomically(file, "#!AMR\n" + std::string(100000, '\x3c')));
  std::vector<int64_t> progress;
  HttpRequestData outgoing{.method = "POST", .url = url("/upload")};
  outgoing.parts = {
      {.name = "uploadName", .data = "fileItem"},
      {.name = "fileItem", .fileName = "v.amr", .contentType = "audio/amr", .file = file}};
  outgoing.uploadProgress = [&](int64_t done, int64_t) { progress.push_back(done); };
  auto r = fetch(std::move(outgoing));
  ASSERT_TRUE(r.transportOk()) << r.errorMessage;
  std::lock_guard lock(mutex);
  ASSERT_EQ(files.count("fileItem"), 1u);
  EXPECT_EQ(files.find("fileItem")->second.filename, "v.amr");
  EXPECT_EQ(files.find("fileItem")->second.content_type, "audio/amr");
  EXPECT_EQ(files.find("fileItem")->second.content.size(), 100006u);
  EXPECT_EQ(files.find("uploadName")->second.content, "fileItem");
  ASSERT_FALSE(progress.empty());
  // Reports run on the main loop in the order posted, so the byte counts must never go down.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(HttpTransportTest, DownloadStreamsToFileWithProgress) {
  auto dest = sandboxRoot() / "big.bin";
  int64_t last = 0;
  auto r = fetch({.url = url("/big"),
                  .downloadTo = dest,
                  .downloadProgress = [&](int64_t done, int64_t) { last = done; }});
  ASSERT_TRUE(r.transportOk());
  EXPECT_TRUE(r.body.empty());
  // The file and the counter both equal 1 << 20 bytes, and the body stays empty because it went to
  // disk.
  EXPECT_EQ(std::filesystem::file_size(dest), 1u << 20);
  EXPECT_EQ(r.bytesReceived, 1 << 20);
  EXPECT_EQ(last, 1 << 20);
}

TEST_F(HttpTransportTest, FailuresArriveAsKinds) {
  // A port that nobody listens on: bind, note, close.
  int closedPort = 0;
  {
    // Binding without listening and then closing leaves a free port, so a connect to it is
    // refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    closedPort = ntohs(addr.sin_port);
    ::close(fd);
  }
  auto refused = fetch({.url = "http://127.0.0.1:" + std::to_string(closedPort) + "/"});
  EXPECT_EQ(refused.error, HttpErrorKind::Refused);

  // 0.2 s becomes a 200 ms limit while /slow holds the request open.
  auto timedOut = fetch({.url = url("/slow"), .timeoutSeconds = 0.2});
  EXPECT_EQ(timedOut.error, HttpErrorKind::TimedOut);

  auto missingFile =
      fetch({.method = "POST",
             .url = url("/upload"),
             .parts = {{.name = "f", .fileName = "x", .file = sandboxRoot() / "nope"}}});
  // Whether the missing file fails when attached or when read, both paths end as LocalFile.
  EXPECT_EQ(missingFile.error, HttpErrorKind::LocalFile);

  // Opening the destination fails because its directories do not exist.
  auto badDest = fetch({.url = url("/big"), .downloadTo = sandboxRoot() / "no" / "such" / "dir"});
  EXPECT_EQ(badDest.error, HttpErrorKind::LocalFile);
}

TEST_F(HttpTransportTest, CancelledRequestCompletesOnceAsCancelled) {
  int calls = 0;
  HttpResponse got;
  auto op = HttpTransport::shared().send({.url = url("/slow")}, [&](HttpResponse r) {
    ++calls;
    got = std::move(r);
  });
  // Cancelled right after send(), possibly before the network thread has started it; either path
  // must complete exactly once.
  op->cancel();
  ASSERT_TRUE(runUntil([&] { return calls == 1; }));
  EXPECT_EQ(got.error, HttpErrorKind::Cancelled);
  EXPECT_TRUE(op->isFinished());
  // An extra loop pass shows that no second completion was queued.
  loop().poll();
  EXPECT_EQ(calls, 1);
}

TEST(PercentEncode, KeepsUnreservedOnly) {
  EXPECT_EQ(percentEncode("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(percentEncode("a b&c=d/e?"), "a%20b%26c%3Dd%2Fe%3F");
  // Multibyte text is encoded one byte at a time.
  EXPECT_EQ(percentEncode("青"), "%E9%9D%92");
  EXPECT_EQ(percentEncode(""), "");
}

}  // namespace
}  // namespace ql::platform
