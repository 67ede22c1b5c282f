/*
 * Checks the video helpers against films ffmpeg makes in the sandbox: length, rotation taken from
 * a hand-set track matrix, and the still picture's size and moment. Junk bytes, a saved server
 * reply, a missing file and network or concat addresses stand for what cannot be read.
 */
#include "media/VideoUtils.h"

#include <filesystem>

#include "media/VideoTestSupport.h"
#include "platform/device/Device.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

class VideoUtilsTest : public test::Fixture {
 protected:
  std::string film(const std::string& name) { return (sandboxRoot() / name).string(); }
};

TEST_F(VideoUtilsTest, LengthIsWholeSecondsAndZeroForWhatCannotBeRead) {
  // A 2.9 s film reads as 2 because the length is whole seconds.
  ASSERT_TRUE(test::makeFilm(film("a.mp4"), 2.9));
  test::writeBytes(film("junk.mp4"), std::string(4000, '\x17'));
  test::writeBytes(film("reply.mp4"), R"({"success":"0","message":"文件不存在"})");
  struct Case {
    std::string url;
    double seconds;
  } cases[] = {
      {film("a.mp4"), 2},
      {"file://" + film("a.mp4"), 2},
      {film("junk.mp4"), 0},
      {film("reply.mp4"), 0},
      {film("missing.mp4"), 0},
      {"http://127.0.0.1:9/a.mp4", 0},
      {"concat:" + film("a.mp4") + "|" + film("a.mp4"), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VideoUtils::getVideoTotaltime(c.url), c.seconds) << c.url;
}

// Only an exact quarter-turn matrix counts: a translation keeps 90, while the mirrored and scaled
// matrices give 0.
TEST_F(VideoUtilsTest, RotationComesFromTheExactMatrixNotFromItsAngle) {
  struct Case {
    std::string name;
    int a, b, c, d, tx, ty;
    int degrees;
  } cases[] = {
      {"upright", 0, 1, -1, 0, 0, 0, 90}, {"left", 0, -1, 1, 0, 0, 0, 270},
      {"down", -1, 0, 0, -1, 0, 0, 180},  {"identity", 1, 0, 0, 1, 0, 0, 0},
      {"moved", 0, 1, -1, 0, 120, 0, 90}, {"mirrored", -1, 0, 0, 1, 0, 0, 0},
      {"scaled", 2, 0, 0, 2, 0, 0, 0},
  };
  // One film, copied for each matrix: only the track header differs.
  ASSERT_TRUE(test::makeFilm(film("plain.mp4"), 0.3, 160, 120, "-c:v libx264", false));
  for (const auto& c : cases) {
    auto path = film(c.name + ".mp4");
    // Each case patches its own copy of one film, so only the track header differs between them.
    std::filesystem::copy_file(film("plain.mp4"), path);
    test::setTrackMatrix(path, c.a, c.b, c.c, c.d, c.tx, c.ty);
    EXPECT_EQ(VideoUtils::degressFromVideoFileWithURL(path), c.degrees) << c.name;
  }
  // Debian's ffmpeg writes "rotate=90" as (0, -1, 1, 0); ffprobe calls a phone's upright film -90.
  ASSERT_TRUE(test::ffmpegMake(
      "-i " + test::shellQuoted(film("upright.mp4")) + " -c copy -metadata:s:v rotate=90",
      film("tagged.mp4")));
  // The ffmpeg tag rotate=90 writes (0, -1, 1, 0), which reads as 270.
  EXPECT_EQ(VideoUtils::degressFromVideoFileWithURL(film("tagged.mp4")), 270);
  auto probe = test::ffprobe(film("upright.mp4"));
  EXPECT_EQ(test::streamOf(probe, "video")["side_data_list"][0].value("rotation", 0), -90);

  ASSERT_TRUE(test::ffmpegMake("-f lavfi -i sine=d=0.5 -c:a aac", film("sound.mp4")));
  // A film without a video track has no matrix to read, so it gives 0.
  EXPECT_EQ(VideoUtils::degressFromVideoFileWithURL(film("sound.mp4")), 0);
  EXPECT_EQ(VideoUtils::degressFromVideoFileWithURL(film("missing.mp4")), 0);
  EXPECT_EQ(VideoUtils::degressFromVideoFileWithURL("https://127.0.0.1:9/upright.mp4"), 0);
}

TEST_F(VideoUtilsTest, StillPictureFitsTheDeviceOrientationWithTheRotationApplied) {
  ASSERT_TRUE(test::makeFilm(film("wide.mp4"), 1.5, 640, 480));
  std::filesystem::copy_file(film("wide.mp4"), film("upright.mp4"));
  // The 480 shift with the quarter turn makes the 640 x 480 film stand as 480 x 640.
  test::setTrackMatrix(film("upright.mp4"), 0, 1, -1, 0, 480, 0);
  ASSERT_TRUE(test::makeFilm(film("small.mp4"), 1.5, 160, 120));
  using O = platform::DeviceOrientation;
  struct Case {
    std::string name;
    O orientation;
    int width, height;
  } cases[] = {
      {"wide", O::Portrait, 320, 240},      {"wide", O::PortraitUpsideDown, 320, 240},
      {"wide", O::LandscapeLeft, 427, 320}, {"wide", O::FaceUp, 427, 320},
      {"upright", O::Portrait, 320, 427},   {"upright", O::LandscapeRight, 240, 320},
      {"small", O::Portrait, 160, 120},     {"small", O::Unknown, 160, 120},
  };
  for (const auto& c : cases) {
    platform::Device::current().orientation = c.orientation;
    auto image = VideoUtils::getVideoFrame(film(c.name + ".mp4"));
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->pixelWidth(), c.width) << c.name << " " << int(c.orientation);
    EXPECT_EQ(image->pixelHeight(), c.height) << c.name << " " << int(c.orientation);
  }
}

TEST_F(VideoUtilsTest, StillPictureIsTheFrameOnDisplayAtOneSecond) {
  // One second each of red, blue and green, so the picture at 1 s is blue.
  ASSERT_TRUE(test::makeColourFilm(film("steps.mp4"), {"red", "blue", "green"}));
  auto at1 = VideoUtils::getVideoFrame(film("steps.mp4"));
  ASSERT_TRUE(at1);
  auto c = test::averageColour(*at1);
  EXPECT_LT(c[0], 40);
  EXPECT_GT(c[2], 200) << "the second second is blue";

  // Two 0.4 s colours make a 0.8 s film, so the still is the last picture: green, told from yellow
  // by its low red.
  ASSERT_TRUE(test::makeColourFilm(film("short.mp4"), {"yellow", "green"}, 0.4));
  auto last = VideoUtils::getVideoFrame(film("short.mp4"));
  ASSERT_TRUE(last);
  c = test::averageColour(*last);
  EXPECT_LT(c[0], 40);
  EXPECT_GT(c[1], 100) << "a film shorter than 1 s gives its last picture";

  test::writeBytes(film("junk.mp4"), std::string(4000, '\x17'));
  EXPECT_FALSE(VideoUtils::getVideoFrame(film("junk.mp4")));
  EXPECT_FALSE(VideoUtils::getVideoFrame("http://127.0.0.1:9/steps.mp4"));
}

}  // namespace
}  // namespace ql
