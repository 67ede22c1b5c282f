/*
 * Checks the writer end to end on files in the test sandbox: that a live source drops and counts
 * frames past the queue bound and still yields a readable film, that bad settings are refused, and
 * that cancelling, destroying or never starting a writer leaves no file and no pending file work.
 */
#include "platform/media/MovieWriter.h"

#include <filesystem>

#include "platform/loop/OffLoopWork.h"
#include "platform/media/CameraSource.h"
#include "platform/media/CropFilter.h"
#include "platform/media/MediaAsset.h"
#include "testing/Fixture.h"

namespace ql::platform {
namespace {

namespace fs = std::filesystem;

class MovieWriterTest : public test::Fixture {
 protected:
  // A 480x640 test-pattern frame whose top 480x480 square is the region, stamped t seconds after
  // start, which each test sets after startRecording.
  VideoFrame frame(double t, uint64_t index) {
    VideoFrame f;
    f.width = 480;
    f.height = 640;
    f.rgba = std::make_shared<const std::vector<uint8_t>>(CameraSource::pattern(480, 640, index));
    f.region = {0, 0, 480, 480};
    f.time = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t));
    f.index = index;
    return f;
  }
  // Finishes and waits; the completion's outcome.
  std::optional<bool> finish(MovieWriter& w) {
    std::optional<bool> outcome;
    bool onMain = false;
    w.finishRecording([&](bool ok, const std::string&) {
      outcome = ok;
      onMain = loop().isMainThread();
    });
    // Runs the loop for up to 60 s; an empty outcome means the completion never came.
    runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60));
    EXPECT_TRUE(onMain);
    return outcome;
  }
  std::string path(const std::string& name) { return (sandboxRoot() / name).string(); }
  TimePoint start;
};

TEST_F(MovieWriterTest, ALiveSourceDropsFramesItCannotQueueAndCountsThem) {
  auto w = MovieWriter::create(path("live.mp4"));
  ASSERT_TRUE(w);
  // Set explicitly, since under the manual clock the writer would otherwise wait for room.
  w->setWhenFull(MovieWriter::WhenFull::Drop);
  ASSERT_TRUE(w->startRecording());
  start = loop().now();
  const int fed = 120;
  for (int i = 0; i < fed; ++i) w->newFrame(frame(i / 30.0, static_cast<uint64_t>(i)));
  w->newFrame(frame(119.4 / 30.0, 200));  // a second frame in one frame slot
  EXPECT_LE(w->largestBacklog(), MovieWriter::kQueueFrames);
  // Each of the 121 frames is either queued or counted as dropped.
  EXPECT_EQ(w->framesQueued() + w->framesDropped(), static_cast<uint64_t>(fed) + 1);
  EXPECT_GE(w->framesDropped(), 1u);
  EXPECT_EQ(finish(*w), true);
  // Every piece handed to the encoding thread is counted written once it is done with.
  EXPECT_TRUE(runUntil([] { return offLoopWork().fileWrites == 0; }));
  auto asset = MediaAsset::open(path("live.mp4"));
  ASSERT_TRUE(asset);
  // The 480x480 region was scaled to the default 640x480 size.
  EXPECT_EQ(asset->frameAt(0)->pixelWidth(), 640);
}

TEST_F(MovieWriterTest, RefusesSettingsItCannotWriteAndLeavesNothingWhenCancelled) {
  MovieWriterSettings odd;
  odd.width = 641;
  EXPECT_FALSE(MovieWriter::create(path("a.mp4"), odd));
  MovieWriterSettings passthrough;
  passthrough.shouldPassthroughAudio = true;
  EXPECT_FALSE(MovieWriter::create(path("a.mp4"), passthrough));

  auto w = MovieWriter::create(path("cancelled.mp4"));
  ASSERT_TRUE(w->startRecording());
  start = loop().now();
  for (int i = 0; i < 10; ++i) w->newFrame(frame(i / 30.0, static_cast<uint64_t>(i)));
  w->cancelRecording();
  EXPECT_FALSE(fs::exists(path("cancelled.mp4")));
  EXPECT_EQ(offLoopWork().fileWrites, 0u) << "the dropped frames are no work left";
  auto dropped = MovieWriter::create(path("dropped.mp4"));
  ASSERT_TRUE(dropped->startRecording());
  for (int i = 0; i < 10; ++i) dropped->newFrame(frame(i / 30.0, static_cast<uint64_t>(i)));
  // Destroying the writer stops its thread and counts the frames still queued as done.
  dropped.reset();
  EXPECT_EQ(offLoopWork().fileWrites, 0u) << "nor are those of a writer gone before its finish";

  auto never = MovieWriter::create(path("never.mp4"));
  // never was not started, so the completion reports failure, on the main loop.
  EXPECT_EQ(finish(*never), false) << "finishing what never started fails";
  EXPECT_FALSE(fs::exists(path("never.mp4")));
}

}  // namespace
}  // namespace ql::platform
