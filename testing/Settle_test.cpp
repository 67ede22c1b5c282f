// The one settle against real work: a reply whose handler hands the next request to the
// background pool, a film finished on its writer's thread, and what a settle that gives up says.
#include "testing/Settle.h"

#include <gtest/gtest-spi.h>

#include <future>

#include "platform/http/HttpTransport.h"
#include "platform/loop/OffLoopWork.h"
#include "platform/media/CameraSource.h"
#include "platform/media/MovieWriter.h"
#include "testing/PeerFixture.h"

namespace ql::test {
namespace {

class SettleTest : public PeerFixture {
 protected:
  platform::HttpRequestData get(const std::string& path) {
    platform::HttpRequestData request;
    request.url = peer().appServerUrl() + path;
    return request;
  }
};

TEST_F(SettleTest, FollowsAReplyThatSendsTheNextRequestFromThePool) {
  http().reply("GET", "/first", peer::Reply::json(Json{{"next", "/second"}}));
  http().reply("GET", "/second", peer::Reply::json(Json{{"done", true}}));
  std::vector<std::string> landed;
  platform::HttpTransport::shared().send(get("/first"), [&](platform::HttpResponse first) {
    landed.push_back("first");
    // Built off the loop, as the app sends requests nobody waits for; the transport is empty
    // from this reply's end until the pool sends the second.
    platform::dispatchGlobal([&, request = get("/second")] {
      platform::HttpTransport::shared().send(request, [&](platform::HttpResponse second) {
        platform::dispatchGlobal(
            [] {}, [&, ok = second.transportOk()] { landed.push_back(ok ? "second" : "failed"); });
      });
    });
    EXPECT_TRUE(first.transportOk());
  });
  ASSERT_TRUE(settle());
  EXPECT_EQ(landed, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(http().requestCount("/second"), 1u);
}

TEST_F(SettleTest, WaitsForAFilmItsWriterIsStillEncoding) {
  platform::MovieWriterSettings small;
  small.width = 64;
  small.height = 48;
  small.hasAudioTrack = false;
  auto writer = platform::MovieWriter::create((sandboxRoot() / "a.mp4").string(), small);
  ASSERT_TRUE(writer && writer->startRecording());
  const auto start = loop().now();
  for (uint64_t i = 0; i < 20; ++i) {
    platform::VideoFrame f;
    f.width = 64;
    f.height = 48;
    f.rgba =
        std::make_shared<const std::vector<uint8_t>>(platform::CameraSource::pattern(64, 48, i));
    f.region = {0, 0, 64, 48};
    f.time = start + std::chrono::milliseconds(34 * i);
    f.index = i;
    writer->newFrame(f);
  }
  std::optional<bool> finished;
  writer->finishRecording([&](bool ok, const std::string&) { finished = ok; });
  ASSERT_TRUE(settle());
  EXPECT_EQ(finished, true);
  EXPECT_EQ(platform::offLoopWork().fileWrites, 0u);
}

TEST_F(SettleTest, GivingUpNamesWhatIsStillBusyAndFailsTheTest) {
  http().hold("GET", "/held");
  platform::HttpTransport::shared().send(get("/held"), [](platform::HttpResponse) {});
  ASSERT_TRUE(runUntil([&] { return http().waiting("/held") == 1; }));
  const Settled held = settleApp(std::chrono::milliseconds(50));
  EXPECT_FALSE(held);
  EXPECT_EQ(held.busy, "1 HTTP request(s) in flight");
  EXPECT_NONFATAL_FAILURE(::ql::test::settle(std::chrono::milliseconds(50)),
                          "1 HTTP request(s) in flight");
  http().release("GET", "/held");
  EXPECT_TRUE(settle());

  // A job the pool is still working on.
  std::promise<void> go;
  std::shared_future<void> allowed = go.get_future().share();
  bool back = false;
  platform::dispatchGlobal([allowed] { allowed.wait(); }, [&back] { back = true; });
  const Settled working = settleApp(std::chrono::milliseconds(50));
  EXPECT_FALSE(working);
  EXPECT_EQ(working.busy, "1 job(s) on the background pool");
  go.set_value();
  EXPECT_TRUE(settle());
  EXPECT_TRUE(back);
}

}  // namespace
}  // namespace ql::test
