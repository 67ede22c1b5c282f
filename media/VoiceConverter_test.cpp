/*
 * Tests VoiceConverter on WAV and AMR files written into the fixture's sandbox. The tests cover
 * which WAV layouts wavToAmr accepts and a round trip checked with the external ffprobe and ffmpeg
 * tools. They also cover decoding ffmpeg-made clips and broken AMR files, and the configured bound
 * on clip length. The WAV files, tones and byte helpers come from MediaTestSupport.
 */
#include "media/VoiceConverter.h"

#include <filesystem>

#include "media/MediaTestSupport.h"
#include "platform/config/Config.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using test::makeWav;
using test::readBytes;
using test::WavShape;
using test::writeBytes;

class VoiceConverterTest : public test::Fixture {
 protected:
  fs::path file(const std::string& name) { return sandboxRoot() / name; }
  std::string path(const std::string& name) { return file(name).string(); }
  // Decodes `bytes` as "<name>.amr": the expected result, and a WAV of `frames` frames or none.
  void expectDecoded(const std::string& name, const std::string& bytes, int expected,
                     size_t frames) {
    // The expected size is the 48-byte header plus 320 bytes for each decoded frame.
    SCOPED_TRACE(name);
    writeBytes(file(name + ".amr"), bytes);
    auto out = file(name + ".wav");
    EXPECT_EQ(VoiceConverter::amrToWav(path(name + ".amr"), out.string()), expected);
    if (expected)
      EXPECT_EQ(readBytes(out).size(), 48 + frames * 320);
    else
      EXPECT_FALSE(fs::exists(out));
  }
};

// Frames of 32 bytes (mode 7 header 0x3C) after the magic.
void expectMode7Frames(const std::string& amr, size_t frames) {
  // Every frame of a wavToAmr file is 32 bytes because it is always encoded at mode 7; 0x3C >> 3
  // is 7.
  ASSERT_EQ(amr.size(), 6 + 32 * frames);
  EXPECT_EQ(amr.substr(0, 6), "#!AMR\n");
  for (size_t i = 0; i < frames; ++i) EXPECT_EQ(static_cast<uint8_t>(amr[6 + 32 * i]), 0x3C) << i;
}

TEST_F(VoiceConverterTest, EncodesWavFilesByTheirChunksAndRefusesWhatItCannotRead) {
  // 4070 samples make 25 whole frames of 160; the remaining 70 samples must be dropped.
  auto tone = test::toneSamples(160 * 25 + 70);  // 25 whole frames and a partial one
  std::string list = "LIST";
  // A LIST chunk of odd size 5 needs a pad byte, which tests that the chunk walk adds it.
  test::put32(list, 5);
  list += "INFOx";
  list.push_back(0);  // padding of the odd chunk
  struct Case {
    const char* name;
    std::string wav;
    int expected;
    size_t frames;
  } cases[] = {
      {"plain", makeWav(tone), 0, 25},
      {"fmt18-list", makeWav(tone, WavShape{.fmtSize = 18, .extraChunks = list}), 0, 25},
      {"no-data", makeWav(tone, WavShape{.withData = false}), 1, 0},
      {"stereo", makeWav(tone, WavShape{.channels = 2}), 1, 0},
      {"44k", makeWav(tone, WavShape{.rate = 44100}), 1, 0},
      {"8bit", makeWav(tone, WavShape{.bits = 8}), 1, 0},
      {"short", makeWav(test::toneSamples(159)), 1, 0},
      {"not-riff", "hello, this is not a wav file at all", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(file(std::string(c.name) + ".wav"), c.wav);
    auto amr = path(std::string(c.name) + ".amr");
    EXPECT_EQ(VoiceConverter::wavToAmr(path(std::string(c.name) + ".wav"), amr), c.expected);
    if (c.expected == 0)
      expectMode7Frames(readBytes(amr), c.frames);
    else
      EXPECT_FALSE(fs::exists(amr));
  }
  // The odd-sized chunk and the longer fmt chunk change nothing of the sound.
  EXPECT_EQ(readBytes(file("plain.amr")), readBytes(file("fmt18-list.amr")));
  // An input that cannot be opened fails before any output is created.
  EXPECT_EQ(VoiceConverter::wavToAmr(path("missing.wav"), path("missing.amr")), 1);
  EXPECT_FALSE(fs::exists(file("missing.amr")));
}

TEST_F(VoiceConverterTest, FfmpegDecodesOurFileAndWeDecodeItBackWithTheToneKept) {
  auto tone = test::toneSamples(160 * 50);
  writeBytes(file("in.wav"), makeWav(tone));
  ASSERT_EQ(VoiceConverter::wavToAmr(path("in.wav"), path("out.amr")), 0);

  // ffprobe reading the file as amr_nb, 8000 Hz, mono shows that the magic and frames form a
  // standard AMR file.
  auto probe = test::run(
      "ffprobe -v error -show_entries stream=codec_name,sample_rate,channels "
      "-of csv=p=0 " +
      test::shellQuoted(file("out.amr")));
  EXPECT_EQ(probe, "amr_nb,8000,1\n");
  auto decoded = test::ffmpegDecode(file("out.amr"));
  // 50 frames of 160 samples each.
  EXPECT_EQ(decoded.size(), 50u * 160);

  ASSERT_EQ(VoiceConverter::amrToWav(path("out.amr"), path("back.wav")), 1);
  auto wav = readBytes(file("back.wav"));
  ASSERT_EQ(wav.size(), 48u + 50 * 320);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size is the data length, 50 × 320 = 16000, plus 40.
  EXPECT_EQ(test::get32(wav, 4), 50u * 320 + 40);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(test::get32(wav, 16), 20u);
  EXPECT_EQ(test::get16(wav, 20), 1);
  EXPECT_EQ(test::get16(wav, 22), 1);
  EXPECT_EQ(test::get32(wav, 24), 8000u);
  EXPECT_EQ(test::get32(wav, 28), 16000u);
  EXPECT_EQ(test::get16(wav, 32), 2);
  EXPECT_EQ(test::get16(wav, 34), 16);
  EXPECT_EQ(test::get32(wav, 36), 0u);
  EXPECT_EQ(wav.substr(40, 4), "data");
  EXPECT_EQ(test::get32(wav, 44), 50u * 320);
  // Checks that the decoded samples keep the tone's pitch, within 10 Hz of 440.
  EXPECT_NEAR(test::dominantFrequency(test::samplesOf(wav, 48)), 440, 10);
}

TEST_F(VoiceConverterTest, DecodesFfmpegFilesAtEveryRateAndStopsAtBadFrames) {
  writeBytes(file("tone.wav"), makeWav(test::toneSamples(8000)));
  // Clips encoded at these two speech modes have other frame sizes than our own mode-7 files,
  // which tests the frameSize table.
  for (const char* rate : {"4.75k", "12.2k"}) {
    SCOPED_TRACE(rate);
    auto amr = file(std::string("ff") + rate + ".amr");
    int status = -1;
    test::run("ffmpeg -nostdin -v error -y -i " + test::shellQuoted(file("tone.wav")) +
                  " -c:a libopencore_amrnb -ar 8000 -ac 1 -b:a " + rate + " " +
                  test::shellQuoted(amr),
              &status);
    ASSERT_EQ(status, 0) << "ffmpeg with libopencore_amrnb (libavcodec-extra) is needed";
    auto bytes = readBytes(amr);
    size_t frames = 0;
    // Counts frames the way amrToWav does, by walking the header bytes from the magic onward.
    for (size_t pos = 6; pos < bytes.size(); ++frames)
      pos += VoiceConverter::frameSize((static_cast<uint8_t>(bytes[pos]) >> 3) & 0x0F);
    ASSERT_GT(frames, 40u);
    ASSERT_EQ(VoiceConverter::amrToWav(amr.string(), amr.string() + ".wav"), 1);
    EXPECT_EQ(readBytes(amr.string() + ".wav").size(), 48 + frames * 320);
    EXPECT_EQ(test::ffmpegDecode(amr).size(), frames * 160);
  }

  // Broken files: a bad magic or a reserved first frame leave nothing; a truncated last frame
  // keeps the whole frames before it.
  writeBytes(file("ok.wav"), makeWav(test::toneSamples(160 * 3)));
  ASSERT_EQ(VoiceConverter::wavToAmr(path("ok.wav"), path("ok.amr")), 0);
  auto good = readBytes(file("ok.amr"));
  std::string reserved = "#!AMR\n";
  // Header byte 84 is type 10, which has size 0, so decoding stops at the first frame.
  reserved.push_back(static_cast<char>(10 << 3 | 4));
  reserved += std::string(40, '\x11');
  // bad-magic: "#!AMR-" differs from the six-byte magic. truncated: 97 of 102 bytes leave the
  // third frame incomplete. sid-and-no-data: one 32-byte frame, then a type-8 frame of 6 bytes,
  // then 0x7C, a type-15 frame of one byte. magic-only decodes nothing.
  struct Case {
    const char* name;
    std::string bytes;
    int expected;
    size_t frames;
  } cases[] = {
      {"bad-magic", "#!AMR-WB\n" + good.substr(6), 0, 0},
      {"reserved", reserved, 0, 0},
      {"truncated", good.substr(0, good.size() - 5), 1, 2},
      {"sid-and-no-data", good.substr(0, 38) + "\x44" + std::string(5, '\0') + "\x7C", 1, 3},
      {"magic-only", "#!AMR\n", 0, 0},
  };
  for (const auto& c : cases) expectDecoded(c.name, c.bytes, c.expected, c.frames);
}

TEST_F(VoiceConverterTest, ClipsLongerThanTheBoundAreRefusedBeforeAnythingIsWritten) {
  // 1 second at 50 frames per second.
  platform::Config::shared().set("voiceClipMaxSeconds", 1);  // 50 frames
  ASSERT_EQ(VoiceConverter::maxClipFrames(), 50u);
  writeBytes(file("tone.wav"), makeWav(test::toneSamples(160 * 51)));
  ASSERT_EQ(VoiceConverter::wavToAmr(path("tone.wav"), path("tone.amr")), 0);
  const auto speech = readBytes(file("tone.amr"));  // 51 frames of 32 bytes
  // 0x7C is type 15, a one-byte frame that still decodes to 160 samples.
  const std::string noData(1, '\x7C');              // one byte that decodes to 320 bytes
  expectDecoded("at-the-bound", speech.substr(0, 6 + 50 * 32), 1, 50);
  expectDecoded("one-frame-more", speech, 0, 0);
  // This 57-byte file is far under maxClipBytes, so only the frame count refuses it.
  expectDecoded("no-data-frames", "#!AMR\n" + std::string(51, noData[0]), 0, 0);
  // This file is larger than maxClipBytes, so it is refused by its size before any reading or
  // decoding.
  expectDecoded("larger-than-any-clip",
                speech + std::string(VoiceConverter::maxClipBytes(), noData[0]), 0, 0);
}

}  // namespace
}  // namespace ql
