/*
 * Checks the movie conversion end to end on small films built with ffmpeg tools. One test covers
 * both codec paths: the status and the thread it arrives on, the container and codecs, the
 * duration, the width, the rotation, and unchanged packets for H.264. The other covers the three
 * failures, each of which must leave the destination untouched.
 */
#include "media/RNMovieConverter.h"

#include <filesystem>
#include <optional>

#include "media/VideoTestSupport.h"
#include "media/VideoUtils.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

class RNMovieConverterTest : public test::Fixture {
 protected:
  std::string path(const std::string& name) { return (sandboxRoot() / name).string(); }
  // Converts and waits; the status, and whether it came on the main loop.
  std::pair<int, bool> convert(const std::string& from, const std::string& to) {
    // Empty until the completion runs, so the check just below can tell an answer given during the
    // call from one given later.
    std::optional<int> status;
    bool onMain = false;
    RNMovieConverter::movToMp4(from, to, [&](int s) {
      status = s;
      onMain = loop().isMainThread();
    });
    EXPECT_FALSE(status) << "the converter answers later";
    EXPECT_TRUE(runUntil([&] { return status.has_value(); }, std::chrono::seconds(60)));
    // -1 marks a conversion that gave no answer within the 60 seconds.
    return {status.value_or(-1), onMain};
  }
};

TEST_F(RNMovieConverterTest, CopiesWhatMp4CarriesAndTranscodesTheRest) {
  struct Case {
    std::string name;
    std::string codecs;
  } cases[] = {
      {"h264", "-c:v libx264 -c:a aac"},
      {"other", "-c:v mjpeg -c:a pcm_s16le"},
  };
  for (const auto& c : cases) {
    auto mov = path(c.name + ".mov");
    ASSERT_TRUE(test::makeFilm(mov, 1.0, 160, 120, c.codecs + " -f mov", true, 10));
    // The matrix (0, 1, -1, 0) with a 120 translation is a quarter turn; the output must still
    // report 90 degrees.
    test::setTrackMatrix(mov, 0, 1, -1, 0, 120, 0);
    auto in = test::ffprobe(mov);
    auto mp4 = path(c.name + ".mp4");
    auto [status, onMain] = convert(mov, mp4);
    EXPECT_EQ(status, RNMovieConverter::kCompleted) << c.name;
    EXPECT_TRUE(onMain);
    // A completed export must leave no temporary ".part" file beside the MP4.
    EXPECT_FALSE(fs::exists(mp4 + ".part"));

    auto out = test::ffprobe(mp4);
    ASSERT_TRUE(out.is_object()) << c.name;
    EXPECT_NE(out["format"].value("format_name", "").find("mp4"), std::string::npos);
    EXPECT_EQ(test::streamOf(out, "video").value("codec_name", ""), "h264") << c.name;
    EXPECT_EQ(test::streamOf(out, "audio").value("codec_name", ""), "aac") << c.name;
    // The output may differ from the source's duration by at most 0.15 seconds.
    EXPECT_NEAR(test::number(out["format"], "duration"), test::number(in["format"], "duration"),
                0.15)
        << c.name;
    // The width stays 160, so the quarter turn is carried as rotation and not applied to the
    // pixels.
    EXPECT_EQ(test::number(test::streamOf(out, "video"), "width"), 160);
    EXPECT_EQ(VideoUtils::degressFromVideoFileWithURL(mp4), 90) << c.name;
    // H.264 fits MP4 as it is, so its packet sizes must match one for one; the mjpeg/PCM film only
    // has to come out as H.264 and AAC.
    if (c.name == "h264") {
      // Copied, not re-encoded: the same packets.
      auto packets = [](const std::string& f) {
        return test::run("ffprobe -v error -select_streams v -show_entries packet=size -of csv " +
                         test::shellQuoted(f));
      };
      EXPECT_EQ(packets(mov), packets(mp4));
    }
  }
}

TEST_F(RNMovieConverterTest, MissingSourceAndExistingDestinationFailOnTheMainLoop) {
  // A missing source must fail without creating the destination.
  auto [missing, onMain] = convert(path("none.mov"), path("none.mp4"));
  EXPECT_EQ(missing, RNMovieConverter::kFailed);
  EXPECT_TRUE(onMain);
  EXPECT_FALSE(fs::exists(path("none.mp4")));

  ASSERT_TRUE(test::makeFilm(path("a.mov"), 0.5, 160, 120, "-c:v libx264 -c:a aac -f mov"));
  // An existing destination must fail and keep its bytes.
  test::writeBytes(path("taken.mp4"), "keep me");
  auto [taken, onMain2] = convert(path("a.mov"), path("taken.mp4"));
  EXPECT_EQ(taken, RNMovieConverter::kFailed);
  EXPECT_TRUE(onMain2);
  EXPECT_EQ(test::readBytes(path("taken.mp4")), "keep me");

  // 3000 repeated bytes are no movie: the export itself must fail and leave neither the file nor
  // its ".part".
  test::writeBytes(path("junk.mov"), std::string(3000, '\x42'));
  EXPECT_EQ(convert(path("junk.mov"), path("junk.mp4")).first, RNMovieConverter::kFailed);
  EXPECT_FALSE(fs::exists(path("junk.mp4")));
  EXPECT_FALSE(fs::exists(path("junk.mp4.part")));
}

}  // namespace
}  // namespace ql
