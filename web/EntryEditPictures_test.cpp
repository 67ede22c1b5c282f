/*
 * Drives the picture row as a user would, against the local peer, and checks what reaches disk and
 * the server. The cases cover the three sizes written per picture and a limit refusing a whole
 * pick. They also cover a batch with two failures and its one-at-a-time retries, resending only
 * unconfirmed pictures, and a null picture blocking the upload. By their toasts, the three
 * categories allow 20 pictures, 10, and none.
 */
#include <gtest/gtest.h>

#include "platform/ui/SystemScreens.h"
#include "web/EntryEditFixture.h"

namespace ql {
namespace {

// The tile positions below match TileChild in the screen's code, where the image view is child 0.
class EntryEditPicturesTest : public test::EntryEditFixture {
 protected:
  // Tile children by position.
  static constexpr size_t kBar = 1, kDelete = 2, kSuccess = 3, kFailure = 4;
  // Filenames from every logged upload request, three per picture.
  std::vector<std::string> uploadedNames() {
    std::vector<std::string> names;
    for (const auto& r : http().requestsTo(peer::kEpEntryUploadPath)) {
      for (const auto& p : r.parts) {
        if (!p.filename.empty()) names.push_back(p.filename);
      }
    }
    return names;
  }
};

TEST_F(EntryEditPicturesTest, EachPictureIsWrittenInThreeSizes) {
  open();
  choose("紫阳花");
  // The first just over the large size's 852 wide.
  addPictures({picture(900, 1200), picture(400, 300), picture(300, 1200)});
  struct Case {
    int k;
    ui::Size large;
  };
  // 900x1200 scales to 852 wide and 1200 * 852 / 900 = 1136 high. The others are no wider than 852
  // and keep their size.
  const std::vector<Case> cases = {{1, {852, 1136}}, {2, {400, 300}}, {3, {300, 1200}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    const auto dir = workDir() / "photos";
    auto read = [&](const std::string& name) {
      std::ifstream in(dir / name, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return ui::Image::decode(bytes).image;
    };
    const std::string k = std::to_string(c.k);
    auto large = read(k + ".jpg"), s292 = read(k + "_292.jpg"), s120 = read(k + "_120.jpg");
    ASSERT_TRUE(large && s292 && s120);
    EXPECT_EQ(large->pixelWidth(), c.large.width);
    EXPECT_EQ(large->pixelHeight(), c.large.height);
    EXPECT_EQ(s292->pixelWidth(), 292);
    EXPECT_EQ(s292->pixelHeight(), 292);
    EXPECT_EQ(s120->pixelWidth(), 120);
    EXPECT_EQ(s120->pixelHeight(), 120);
  }
  // An addition renumbers and rewrites every picture.
  addPictures({picture(50, 40)});
  EXPECT_TRUE(std::filesystem::exists(workDir() / "photos" / "4_120.jpg"));
  EXPECT_EQ(works->pictureCount(), 4u);
}

TEST_F(EntryEditPicturesTest, LimitsRefuseAWholePick) {
  open();
  choose("紫阳花");
  // 19 plus 1 reaches the limit of 20, so the grid's add tile hides.
  works->selectPhotosfiles(pictures(19));
  addPictures(pictures(1));
  EXPECT_EQ(works->pictureCount(), 20u);
  EXPECT_TRUE(works->imageGrid()->viewWithTag(1000)->isHidden());
  works->selectThePictures();
  EXPECT_EQ(lastToastText(), "图片最多添加20张");
  open();
  choose("鸢尾花");
  works->selectPhotosfiles(pictures(8));
  works->selectPhotosfiles(pictures(3));  // would pass 10: refused whole
  EXPECT_EQ(lastToastText(), "图片最多添加10张");
  EXPECT_EQ(works->pictureCount(), 8u);
  // This category takes no pictures.
  choose("三色堇");
  works->selectThePictures();
  EXPECT_EQ(lastToastText(), "该活动不能上传图片");
}

TEST_F(EntryEditPicturesTest, BatchMarksEachPictureAndRetriesTheFailures) {
  open();
  choose("紫阳花");
  chooseAttribute(1);
  addPictures(pictures(5));
  // Names are 1-based, so the pictures at positions 1 and 3 fail.
  peer::failEpEntryUploadsNamed(http(), {"2.jpg", "4.jpg"});
  auto c = cell(3);
  ASSERT_TRUE(ui::driver::press(c->uploadButton));
  EXPECT_FALSE(c->uploadButton->isEnabled());
  EXPECT_EQ(c->uploadButton->currentTitle(), "上传中...");
  EXPECT_TRUE(works->imageGrid()->viewWithTag(1000)->isHidden());
  // Submitting ends only after all five answers are in.
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
  for (size_t i = 0; i < 5; ++i) {
    const bool failed = i == 1 || i == 3;
    EXPECT_EQ(markShown(tile(i), kSuccess), !failed) << i;
    EXPECT_EQ(markShown(tile(i), kFailure), failed) << i;
    EXPECT_FALSE(markShown(tile(i), kBar)) << i;
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::ShimmerView>(tile(i))->shimmering);
  }
  EXPECT_EQ(lastToastText(), "2张图片上传失败，点击图片可以重新上传");
  EXPECT_DOUBLE_EQ(lastToastSeconds(), 3.0);
  EXPECT_FALSE(works->imageUploaded());
  EXPECT_TRUE(c->uploadButton->isHidden());
  EXPECT_TRUE(test::shows(c->cancelButton));
  // The parts as the server expects them, one request per picture.
  const auto requests = http().requestsTo(peer::kEpEntryUploadPath);
  ASSERT_EQ(requests.size(), 5u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
    EXPECT_EQ(r.param("type"), "3");
    EXPECT_EQ(r.param("uuid"), works->dataUuid());
    ASSERT_EQ(r.parts.size() >= 3, true);
    for (const auto& p : r.parts) {
      if (!p.filename.empty()) {
        EXPECT_EQ(p.contentType, "image/jpeg");
      }
    }
  }
  auto names = uploadedNames();
  std::sort(names.begin(), names.end());
  // Three files for each of five pictures.
  EXPECT_EQ(names.size(), 15u);
  EXPECT_TRUE(std::count(names.begin(), names.end(), "3_292.jpg"));
  // Retry: the first retry holds the busy flag, so a second one waits.
  peer::failEpEntryUploadsNamed(http(), {});
  http().clearLog();
  // Holding the requests keeps the first retry running while tile 3 is tapped.
  http().hold("POST", peer::kEpEntryUploadPath);
  ASSERT_TRUE(ui::driver::tap(tile(1)));
  ASSERT_TRUE(ui::driver::tap(tile(3)));  // ignored: a retry runs
  ASSERT_TRUE(runUntil([&] { return http().waiting(peer::kEpEntryUploadPath) == 1; }));
  http().release("POST", peer::kEpEntryUploadPath);
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
  EXPECT_TRUE(markShown(tile(1), kSuccess));
  EXPECT_TRUE(markShown(tile(3), kFailure));
  EXPECT_FALSE(works->imageUploaded());
  ASSERT_TRUE(ui::driver::tap(tile(3)));
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
  EXPECT_TRUE(works->imageUploaded());
  // One request per retry; confirmed pictures are not sent again.
  EXPECT_EQ(http().requestCount(peer::kEpEntryUploadPath), 2u);
  // A tile without a failure opens the browser on its large picture.
  ASSERT_TRUE(ui::driver::tap(tile(0)));
  ASSERT_FALSE(ui::PhotoBrowser::shownBrowsers().empty());
  auto browser = ui::PhotoBrowser::shownBrowsers().back().lock();
  ASSERT_TRUE(browser);
  // The large size of a 16x12 picture keeps its width of 16.
  EXPECT_EQ(browser->photos.at(0).image->pixelWidth(), 16);
  browser->close();
  // Cancelling, then adding a picture, clears every confirmation.
  ASSERT_TRUE(ui::driver::tap(c->cancelButton));
  EXPECT_FALSE(works->imageUploaded());
  EXPECT_TRUE(test::shows(c->uploadButton));
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(markShown(tile(i), kDelete));
}

TEST_F(EntryEditPicturesTest, ABatchSendsOnlyPicturesNotYetConfirmed) {
  open();
  choose("紫阳花");
  addPictures(pictures(3));
  ASSERT_TRUE(ui::driver::press(cell(3)->uploadButton));
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
  EXPECT_TRUE(works->imageUploaded());
  ASSERT_TRUE(ui::driver::tap(cell(3)->cancelButton));  // back to editing
  addPictures(pictures(1));                             // a change: nothing counts as sent any more
  EXPECT_FALSE(works->imageUploaded());
  http().clearLog();
  ASSERT_TRUE(ui::driver::press(cell(3)->uploadButton));
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
  // All four go again, because adding rebuilt every picture and dropped the confirmations.
  EXPECT_EQ(http().requestCount(peer::kEpEntryUploadPath), 4u);
  EXPECT_TRUE(works->imageUploaded());
  // Deleting the second of three leaves tags 0 and 1.
  open();
  choose("紫阳花");
  addPictures(pictures(3));
  ASSERT_TRUE(ui::driver::tap(tile(1)->subviews().at(kDelete)));
  ASSERT_EQ(works->pictureCount(), 2u);
  // The rebuild gives tags that follow the new positions.
  EXPECT_EQ(tile(0)->tag(), 0);
  EXPECT_EQ(tile(1)->tag(), 1);
}

TEST_F(EntryEditPicturesTest, AMissingPictureStartsNoUpload) {
  open();
  choose("紫阳花");
  // The null middle entry leads to the file-processing toast instead of an upload.
  works->selectPhotosfiles({picture(16, 12), nullptr, picture(16, 12)});
  ASSERT_EQ(works->pictureCount(), 3u);
  ASSERT_TRUE(ui::driver::press(cell(3)->uploadButton));
  EXPECT_EQ(lastToastText(), "文件处理发生错误，请重新进入上传页面");
  settle();
  EXPECT_EQ(http().requestCount(peer::kEpEntryUploadPath), 0u);
  EXPECT_TRUE(cell(3)->uploadButton->isEnabled());
  EXPECT_EQ(cell(3)->uploadButton->currentTitle(), "上传");
  // The add tile shows again, as 3 is below the limit of 20.
  EXPECT_TRUE(test::shows(works->imageGrid()->viewWithTag(1000)));
  EXPECT_FALSE(works->isSubmitting());
}

}  // namespace
}  // namespace ql
