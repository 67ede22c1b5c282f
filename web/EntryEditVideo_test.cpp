/*
 * Drives the video row of the works screen end to end, with real films made for each test. The
 * tests check the 60 s limit and unplayable files, the tall layout of a portrait clip and its file
 * names, the conversion's codec, size and length, what a failed upload and an audio-only source
 * leave behind, and that the video control waits while a picture batch uploads. The http() peer
 * can hold a request open or fail it, so each state in between can be checked.
 */
#include <gtest/gtest.h>

#include "media/VideoTestSupport.h"
#include "platform/ui/Alert.h"
#include "platform/ui/SystemScreens.h"
#include "web/EntryEditFixture.h"

namespace ql {
namespace {

class EntryEditVideoTest : public test::EntryEditFixture {
 protected:
  // Container children by position.
  static constexpr size_t kDelete = 1, kSuccess = 2, kFailure = 3, kBar = 4;
  // Ten frames a second: every length the rules name (60.9 s, 61 s) is a whole number of frames,
  // and a minute of film converts in a fraction of the time.
  static constexpr int kFilmFps = 10;
  // A film is only made when no file by that name exists, so tests can reuse it. The portrait
  // matrix makes the clip report 90°.
  std::filesystem::path film(const std::string& name, double seconds, int w = 320, int h = 240,
                             bool portrait = false) {
    const auto path = sandboxRoot() / name;
    if (!std::filesystem::exists(path)) {
      EXPECT_TRUE(test::makeFilm(path, seconds, w, h, "-c:v libx264 -c:a aac", true, kFilmFps));
      if (portrait) test::setTrackMatrix(path, 0, 1, -1, 0);
    }
    return path;
  }
};

TEST_F(EntryEditVideoTest, PickerAcceptsUpToSixtySeconds) {
  struct Case {
    const char* name;
    double seconds;
    const char* toast;  // nullptr: accepted
  };
  // A 60.9 s film passes because the duration is truncated to 60, while 61 s gets the over-length
  // toast.
  const std::vector<Case> cases = {{"60.9 s", 60.9, nullptr},
                                   {"61 s", 61, "您所选的视频时长超过60s"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    choose("三色堇");
    pickFilm(film(std::string(c.name) + ".mp4", c.seconds, 64, 48));
    EXPECT_EQ(works->hasVideo(), c.toast == nullptr);
    if (c.toast) {
      EXPECT_EQ(lastToastText(), c.toast);
    }
  }
  open();
  choose("三色堇");
  // A file that is not a film has no usable duration, so it gets the unplayable toast.
  const auto junk = sandboxRoot() / "junk.mp4";
  test::writeBytes(junk, "not a film");
  pickFilm(junk);
  EXPECT_EQ(lastToastText(), "您所选的视频不能正常播放");
  EXPECT_FALSE(works->hasVideo());
}

TEST_F(EntryEditVideoTest, PortraitClipShowsTallAndConvertsAndUploads) {
  open();
  choose("三色堇");
  chooseAttribute(0);
  pickFilm(film("portrait.mp4", 3, 320, 240, true));
  ASSERT_TRUE(works->hasVideo());
  EXPECT_EQ(works->degress(), 90);
  auto box = works->videoContainer();
  // The 90° clip gets the tall 100 by 132 box and the 67 by 120 film view.
  EXPECT_EQ(box->frame(), (ui::Rect{54, 40, 100, 132}));
  EXPECT_EQ(box->subviews()[0]->frame(), (ui::Rect{0, 0, 67, 120}));
  EXPECT_TRUE(test::shows(box->subviews()[kDelete]));
  EXPECT_FALSE(test::shows(box->subviews()[kSuccess]));
  EXPECT_EQ(works->heightForRow(*works->layout()->tableView, {0, 2}), 176);
  // The table grows by the box's height of 132, from its empty 220.
  EXPECT_EQ(works->layout()->tableView->frame().height(), 220 + 132);
  EXPECT_TRUE(std::filesystem::exists(workDir() / "video" / "1_mp4.jpg"));
  // Submitting before the upload.
  ASSERT_TRUE(ui::driver::tap(works->layout()->submitButton));
  EXPECT_EQ(lastToastText(), "请上传视频");
  ASSERT_TRUE(ui::driver::press(cell(2)->uploadButton));
  EXPECT_EQ(cell(2)->uploadButton->currentTitle(), "转换中...");
  // Conversion and upload both run before submitting_ clears, hence the long wait.
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }, std::chrono::seconds(60)));
  EXPECT_TRUE(works->videoUploaded());
  EXPECT_TRUE(test::shows(box->subviews()[kSuccess]));
  const auto r = http().lastRequest(peer::kEpEntryUploadPath);
  ASSERT_TRUE(r);
  std::vector<std::string> names;
  for (const auto& p : r->parts) {
    if (p.filename.empty()) continue;
    names.push_back(p.filename);
    EXPECT_EQ(p.contentType, "image/jpeg");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"1.mp4", "1_mp4.jpg"}));
  const auto converted = workDir() / "video" / "1.mp4";
  for (const auto& p : r->parts) {
    if (p.filename == "1.mp4") {
      // The uploaded film is the converted file, not the chosen clip.
      EXPECT_EQ(p.content, test::readBytes(converted));
    }
  }
  const auto probe = test::ffprobe(converted);
  const auto video = test::streamOf(probe, "video");
  EXPECT_EQ(video.value("codec_name", ""), "h264");
  // The longer side is at most 480 after the medium-quality conversion.
  EXPECT_LE(std::max(video.value("width", 0), video.value("height", 0)), 480);
  // Cancelling the upload asks for it again.
  ASSERT_TRUE(ui::driver::tap(cell(2)->cancelButton));
  EXPECT_FALSE(works->videoUploaded());
  EXPECT_FALSE(std::filesystem::exists(converted));
  ASSERT_TRUE(ui::driver::tap(works->layout()->submitButton));
  EXPECT_EQ(lastToastText(), "请上传视频");
  // Removing leaves the row empty.
  ASSERT_TRUE(ui::driver::tap(box->subviews()[kDelete]));
  EXPECT_FALSE(works->hasVideo());
  EXPECT_TRUE(test::shows(cell(2)->addButton));
  EXPECT_EQ(works->layout()->tableView->frame().height(), 220);
}

TEST_F(EntryEditVideoTest, ConversionKeepsSixtySecondsAtMostFourHundredEighty) {
  open();
  choose("三色堇");
  // Just wider than the 480 the conversion allows, in the same 16:9.
  pickFilm(film("long.mp4", 60.9, 512, 288));
  ASSERT_TRUE(works->hasVideo());
  // Holding the upload keeps the converted file on disk so it can be probed.
  http().hold("POST", peer::kEpEntryUploadPath);
  ASSERT_TRUE(ui::driver::press(cell(2)->uploadButton));
  ASSERT_TRUE(runUntil([&] { return http().waiting(peer::kEpEntryUploadPath) == 1; },
                       std::chrono::seconds(120)));
  const auto probe = test::ffprobe(workDir() / "video" / "1.mp4");
  const auto video = test::streamOf(probe, "video");
  EXPECT_EQ(video.value("codec_name", ""), "h264");
  // 512 by 288 comes out as 480 by 270, keeping 16:9. The 60.9 s source comes out at about 60 s.
  EXPECT_EQ(video.value("width", 0), 480);
  EXPECT_EQ(video.value("height", 0), 270);
  EXPECT_NEAR(std::stod(probe["format"].value("duration", "0")), 60, 0.2);
  // A failed upload drops the converted file; the control converts again.
  http().setFault("POST", peer::kEpEntryUploadPath, {peer::Fault::Kind::Status500}, 1);
  http().release("POST", peer::kEpEntryUploadPath);
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
  EXPECT_EQ(lastToastText(), "上传失败！");
  EXPECT_FALSE(std::filesystem::exists(workDir() / "video" / "1.mp4"));
  EXPECT_TRUE(test::shows(works->videoContainer()->subviews()[kFailure]));
  // After the failure delete stays hidden, and only cancel leads back to the clip.
  EXPECT_FALSE(test::shows(works->videoContainer()->subviews()[kDelete]));
}

TEST_F(EntryEditVideoTest, SourceWithoutVideoReturnsToTheChosenClip) {
  open();
  choose("三色堇");
  pickFilm(film("clip.mp4", 2, 64, 48));
  ASSERT_TRUE(works->hasVideo());
  // The chosen file is replaced by sound alone before the conversion.
  const auto path = sandboxRoot() / "clip.mp4";
  std::filesystem::remove(path);
  // Swapping the file for sound alone makes the conversion find no video track.
  ASSERT_TRUE(test::ffmpegMake("-f lavfi -i sine=f=440:r=8000:d=2 -c:a aac", path));
  const size_t shown = toasts().size();
  ASSERT_TRUE(ui::driver::press(cell(2)->uploadButton));
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
  EXPECT_TRUE(cell(2)->uploadButton->isEnabled());
  EXPECT_TRUE(test::shows(works->videoContainer()->subviews()[kDelete]));
  // No new toast appears, because that failure carries an empty error.
  EXPECT_EQ(toasts().size(), shown);
}

TEST_F(EntryEditVideoTest, VideoControlWaitsForAPictureBatch) {
  open();
  choose("风信子");
  pickFilm(film("clip.mp4", 2, 64, 48));
  addPictures(pictures(1));
  http().hold("POST", peer::kEpEntryUploadPath);
  // The picture upload is held, so submitting_ stays set.
  ASSERT_TRUE(ui::driver::press(cell(3)->uploadButton));
  ASSERT_TRUE(runUntil([&] { return http().waiting(peer::kEpEntryUploadPath) == 1; }));
  // Pressing the video control now is ignored: it stays enabled with its title unchanged, and no
  // conversion starts.
  ASSERT_TRUE(ui::driver::press(cell(2)->uploadButton));
  EXPECT_TRUE(cell(2)->uploadButton->isEnabled());
  EXPECT_EQ(cell(2)->uploadButton->currentTitle(), "上传");
  http().release("POST", peer::kEpEntryUploadPath);
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
  EXPECT_TRUE(works->imageUploaded());
  EXPECT_FALSE(std::filesystem::exists(workDir() / "video" / "1.mp4"));
}

}  // namespace
}  // namespace ql
