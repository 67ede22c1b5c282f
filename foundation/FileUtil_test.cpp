// Files and folders in the test's own sandbox, the confined-path resolver, and video headers
// read from an MP4 the test writes with libav.
#include "foundation/FileUtil.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <cstring>
#include <fstream>

#include "platform/sandbox/Sandbox.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

// Creates any missing parent folders, then writes count bytes of 'x'. Used to plant files that the
// tests expect to survive or to be removed.
void writeBytes(const fs::path& path, size_t count) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

// Writes `frames` grey frames at 10 frames per second as MPEG-4 video in an MP4 file.
bool writeMp4(const std::string& path, int frames) {
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str()) < 0) return false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  AVStream* st = avformat_new_stream(out, nullptr);
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  enc->width = 64;
  enc->height = 64;
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  enc->time_base = {1, 10};
  enc->framerate = {10, 1};
  enc->gop_size = 10;
  enc->max_b_frames = 0;
  // The MP4 muxer asks for codec headers in the stream description, so the encoder is told to put
  // them there.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  bool ok = avcodec_open2(enc, codec, nullptr) >= 0 &&
            avcodec_parameters_from_context(st->codecpar, enc) >= 0;
  // Set before avformat_write_header, which may change the stream time base. That is why drain
  // rescales packets from the encoder's 1/10 base.
  st->time_base = enc->time_base;
  ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
       avformat_write_header(out, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  frame->format = enc->pix_fmt;
  frame->width = enc->width;
  frame->height = enc->height;
  // Each step runs only while ok holds, so a failure skips the rest but still reaches the frees at
  // the end.
  ok = ok && av_frame_get_buffer(frame, 0) >= 0;
  AVPacket* pkt = av_packet_alloc();
  auto drain = [&] {
    while (avcodec_receive_packet(enc, pkt) == 0) {
      av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
      pkt->stream_index = st->index;
      av_interleaved_write_frame(out, pkt);
    }
  };
  for (int i = 0; ok && i < frames; ++i) {
    av_frame_make_writable(frame);
    for (int p = 0; p < 3; ++p) {
      int h = p == 0 ? 64 : 32;
      // For YUV420P, plane 0 is 64x64 luma and planes 1 and 2 are 32x32 chroma. h serves as both
      // row count and byte width, and 128 gives flat grey.
      for (int y = 0; y < h; ++y) std::memset(frame->data[p] + y * frame->linesize[p], 128, h);
    }
    // pts counts frames in the 1/10 time base, so 35 frames span 3.5 seconds.
    frame->pts = i;
    ok = avcodec_send_frame(enc, frame) >= 0;
    drain();
  }
  // A null frame flushes the encoder; the last drain writes the packets it still held before the
  // trailer.
  avcodec_send_frame(enc, nullptr);
  drain();
  if (ok) ok = av_write_trailer(out) >= 0;
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  avio_closep(&out->pb);
  avformat_free_context(out);
  return ok;
}

class FileUtilTest : public test::Fixture {
 protected:
  fs::path docs() const { return platform::Sandbox::current().documents(); }
};

TEST_F(FileUtilTest, CacheFoldersAndDeletion) {
  // Both names are plain, so the folder is created and the relative text is returned.
  EXPECT_EQ(FileUtil::getCacheDir("1234", "chat"), "1234/chat");
  EXPECT_TRUE(fs::is_directory(docs() / "1234" / "chat"));
  writeBytes(docs() / "1234" / "chat" / "a.jpg", 10);
  EXPECT_EQ(FileUtil::getCacheDir("1234", "chat"), "1234/chat");  // changes nothing
  EXPECT_TRUE(fs::exists(docs() / "1234" / "chat" / "a.jpg"));

  EXPECT_TRUE(FileUtil::exists("1234/chat/a.jpg", false));
  // Taken as is, the relative text is looked up from the working folder, not from D.
  EXPECT_FALSE(FileUtil::exists("1234/chat/a.jpg", true));
  EXPECT_TRUE(FileUtil::exists((docs() / "1234/chat/a.jpg").string(), true));
  EXPECT_EQ(FileUtil::getFullRootDir("1234/chat/a.jpg"), docs().string() + "/1234/chat/a.jpg");

  // A missing entry is refused by the kind check, so deletion reports false.
  EXPECT_FALSE(FileUtil::deleteFile("1234/chat/missing.jpg"));
  // "1234" resolves to D/1234 and the whole tree goes; D itself stays.
  EXPECT_TRUE(FileUtil::deleteFile("1234"));  // a folder with its contents
  EXPECT_FALSE(fs::exists(docs() / "1234"));
  EXPECT_TRUE(fs::is_directory(docs()));
}

TEST_F(FileUtilTest, RefusedPathsTouchNothing) {
  // The sentinel lies in the sandbox root, outside D, so any escape from D would reach it.
  fs::path sentinel = sandboxRoot() / "sentinel.txt";
  writeBytes(sentinel, 5);
  writeBytes(docs() / "keep.txt", 5);
  // A link inside D that points out of it.
  fs::create_directory_symlink(sandboxRoot(), docs() / "out");

  // Each path is refused for its own reason. There are ".." components, an absolute path, an empty
  // path, and "." or "./", which name D itself. "out/sentinel.txt" has a parent chain through the
  // link that canonicalises outside D. The last is a NUL inside 10 bytes of text.
  for (const std::string& path :
       {std::string(".."), std::string("a/../.."), std::string("../sentinel.txt"),
        std::string("../../sentinel.txt"), sentinel.string(), std::string(""), std::string("."),
        std::string("./"), std::string("out/sentinel.txt"), std::string("keep.txt\0x", 10)}) {
    EXPECT_FALSE(FileUtil::deleteFile(path)) << path;
  }
  for (const auto& [id, type] : std::vector<std::pair<std::string, std::string>>{
           {"..", "chat"}, {"a/b", "chat"}, {"1", ".."}, {"", "chat"}, {"1", "x/y"}, {".", "c"}}) {
    EXPECT_EQ(FileUtil::getCacheDir(id, type), std::nullopt) << id << "/" << type;
  }
  EXPECT_FALSE(FileUtil::mkdirs("../escape"));
  EXPECT_TRUE(fs::exists(sentinel));
  EXPECT_TRUE(fs::exists(docs() / "keep.txt"));
  EXPECT_FALSE(fs::exists(sandboxRoot() / "escape"));

  // The link itself may go; what it points at stays.
  EXPECT_TRUE(FileUtil::deleteFile("out"));
  EXPECT_TRUE(fs::exists(sentinel));
}

TEST_F(FileUtilTest, ConfinedResolverWithFileKinds) {
  fs::path folder = docs() / "9" / "chat";
  fs::create_directories(folder);
  const std::vector<std::string> kinds{".jpg", ".amr"};
  // The parent D/9/chat/x need not exist, since weakly_canonical keeps the missing tail as
  // written. The uppercase extension still matches.
  EXPECT_EQ(FileUtil::resolveConfinedPath(folder, "x/./a.JPG", kinds),
            fs::weakly_canonical(folder) / "x" / "a.JPG");
  EXPECT_EQ(FileUtil::resolveConfinedPath(folder, "a.sqlite", kinds), std::nullopt);
  // Refused because the name must be longer than the extension.
  EXPECT_EQ(FileUtil::resolveConfinedPath(folder, ".jpg", kinds), std::nullopt);
  EXPECT_EQ(FileUtil::resolveConfinedPath(folder, "../files/a.jpg", kinds), std::nullopt);
  writeBytes(folder / "v.amr", 3);
  // v.amr is refused by the list holding only ".jpg", so it survives for the next call to delete
  // it.
  EXPECT_FALSE(FileUtil::deleteConfinedPath(folder, "v.amr", {".jpg"}));
  EXPECT_TRUE(FileUtil::deleteConfinedPath(folder, "v.amr", kinds));
}

TEST_F(FileUtilTest, PlainComponents) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(FileUtil::plainComponents("acc/chat/a.jpg"), (Names{"acc", "chat", "a.jpg"}));
  EXPECT_EQ(FileUtil::plainComponents("a"), (Names{"a"}));
  // Refused in order: empty, absolute, two with ":", an empty component, ".", "..", a trailing
  // "/", the bare ".", and a NUL kept by the explicit length 11.
  for (const std::string& path :
       {std::string(""), std::string("/acc/a.jpg"), std::string("http://host/a.jpg"),
        std::string("c:a.jpg"), std::string("acc//a.jpg"), std::string("acc/./a.jpg"),
        std::string("acc/../a.jpg"), std::string("acc/"), std::string("."),
        std::string("acc/a\0.jpg", 11)}) {
    EXPECT_EQ(FileUtil::plainComponents(path), std::nullopt) << path;
  }
}

// The rules a caller adds when the folder is built from outside names and only one kind of
// entry may go.
TEST_F(FileUtilTest, ConfinedDeletionWithinARootAndOfOneKind) {
  fs::path outside = sandboxRoot() / "elsewhere";
  writeBytes(outside / "chat" / "x.jpg", 3);
  fs::create_directory_symlink(outside, docs() / "linked");
  // Without a root rule the link is accepted. The folder is canonicalised to outside D, and the
  // file lies inside that canonical folder.
  EXPECT_TRUE(FileUtil::resolveConfinedPath(docs() / "linked" / "chat", "x.jpg"));
  // With root set to D the canonical folder falls outside D, so nothing is removed.
  EXPECT_FALSE(FileUtil::deleteConfinedPath(docs() / "linked" / "chat", "x.jpg",
                                            {.root = docs(), .entry = FileUtil::Entry::File}));
  EXPECT_TRUE(fs::exists(outside / "chat" / "x.jpg"));

  fs::path chat = docs() / "9" / "chat";
  writeBytes(chat / "sub" / "a.jpg", 3);
  writeBytes(chat / "b.jpg", 3);
  fs::create_symlink(outside / "chat" / "x.jpg", chat / "file.link");
  fs::create_directory_symlink(outside, chat / "folder.link");
  const FileUtil::Confinement files{.root = docs(), .entry = FileUtil::Entry::File};
  const FileUtil::Confinement folders{.root = docs(), .entry = FileUtil::Entry::Folder};
  // Kind mismatches are refused and touch nothing: a folder under File, and a regular file under
  // Folder.
  EXPECT_FALSE(FileUtil::deleteConfinedPath(chat, "sub", files));
  EXPECT_FALSE(FileUtil::deleteConfinedPath(chat, "b.jpg", folders));
  EXPECT_TRUE(fs::exists(chat / "sub" / "a.jpg"));
  EXPECT_TRUE(fs::exists(chat / "b.jpg"));
  EXPECT_TRUE(FileUtil::deleteConfinedPath(chat, "b.jpg", files));
  EXPECT_TRUE(FileUtil::deleteConfinedPath(chat, "sub", folders));
  // Links go themselves under either kind; what they point at stays.
  EXPECT_TRUE(FileUtil::deleteConfinedPath(chat, "folder.link", files));
  EXPECT_TRUE(FileUtil::deleteConfinedPath(chat, "file.link", folders));
  // symlink_status shows that the link itself is gone, not just that its target cannot be reached.
  EXPECT_FALSE(fs::exists(fs::symlink_status(chat / "file.link")));
  EXPECT_TRUE(fs::exists(outside / "chat" / "x.jpg"));
  EXPECT_FALSE(fs::exists(chat / "sub"));
  EXPECT_FALSE(fs::exists(chat / "b.jpg"));
}

TEST_F(FileUtilTest, ImageViewSizes) {
  // The cases cover the wide branch and small pictures kept as they are. They also cover the
  // one-third minimum width and a square. Empty, absent, non-pair and zero text all fall back to
  // the square.
  struct Case {
    std::optional<std::string> text;
    int maxSide;
    FileUtil::Size size;
  } cases[] = {
      {"400,200", 120, {120, 60}},     {"100,50", 120, {100, 50}}, {"100,1000", 120, {40, 120}},
      {"200,200", 120, {120, 120}},    {"", 120, {120, 120}},      {"200", 120, {120, 120}},
      {std::nullopt, 120, {120, 120}}, {"1,2,3", 120, {120, 120}}, {"0,0", 120, {120, 120}},
      {"90,100", 120, {90, 100}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileUtil::getImageViewSize(c.text, c.maxSide), c.size) << c.text.value_or("<none>");
  }
}

TEST_F(FileUtilTest, SizesAndRandomNames) {
  writeBytes(docs() / "f.bin", 2048);
  // 2048 bytes over 1024 is exactly 2 kilobytes; a missing path gives -1.
  EXPECT_DOUBLE_EQ(FileUtil::getFileSize((docs() / "f.bin").string()), 2.0);
  writeBytes(docs() / "g.bin", 512);
  EXPECT_DOUBLE_EQ(FileUtil::getFileSize((docs() / "g.bin").string()), 0.5);
  EXPECT_DOUBLE_EQ(FileUtil::getFileSize((docs() / "missing").string()), -1);
  std::string name = FileUtil::getRandomString();
  EXPECT_EQ(name.size(), 32u);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(name, FileUtil::getRandomString());
}

TEST_F(FileUtilTest, VideoLengthFromTheHeader) {
  fs::create_directories(docs());
  std::string path = (docs() / "clip.mp4").string();
  ASSERT_TRUE(writeMp4(path, 35));  // 3.5 s
  EXPECT_EQ(FileUtil::getVideoLength(path), 3);
  EXPECT_EQ(FileUtil::getVideoLength("file://" + path), 3);
  writeBytes(docs() / "junk.mp4", 100);
  // Unreadable, remote, concatenated and missing inputs all give 0.
  EXPECT_EQ(FileUtil::getVideoLength((docs() / "junk.mp4").string()), 0);
  EXPECT_EQ(FileUtil::getVideoLength("http://127.0.0.1:9/clip.mp4"), 0);
  EXPECT_EQ(FileUtil::getVideoLength("concat:" + path + "|" + path), 0);
  EXPECT_EQ(FileUtil::getVideoLength((docs() / "missing.mp4").string()), 0);
}

}  // namespace
}  // namespace ql
