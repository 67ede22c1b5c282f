/*
 * Drives the works edit screen opened on an existing work: the peer serves the work's files at a
 * works address, and the tests check which files are fetched, how the rows come out and what the
 * modify request sends. openWork fills in the fields a link would give, and fetches() picks out
 * file downloads by their path. The cases cover a full fetch, replacing a fetched video or
 * pictures after the confirmation alert, a missing file, refused addresses and counts, failed
 * files that still send the link's counts, folder cleanup on leaving, and an unknown category
 * code.
 */
#include <gtest/gtest.h>

#include <set>

#include "media/VideoTestSupport.h"
#include "platform/ui/Alert.h"
#include "web/EntryEditFixture.h"

namespace ql {
namespace {

class EntryEditExistingTest : public test::EntryEditFixture {
 protected:
  // A 120 by 120 picture as JPEG, served for each of the three sizes.
  std::string jpeg() { return *picture(120, 120)->jpegData(0.8); }
  std::shared_ptr<EntryEditViewController> openWork(int type, int images, int videos,
                                                    const std::string& pre) {
    return open("", [&](EntryEditViewController& s) {
      s.uuid = "w1";
      s.type = type;
      s.group = 2;
      s.httpPre = pre;
      s.imageCount = images;
      s.videoCount = videos;
      s.content = "旧的简介";
    });
  }
  // Only requests under /works/ are file fetches; the screen's other requests are left out.
  std::vector<peer::Request> fetches() {
    std::vector<peer::Request> out;
    for (const auto& r : http().requests()) {
      if (r.path.rfind("/works/", 0) == 0) out.push_back(r);
    }
    return out;
  }
};

TEST_F(EntryEditExistingTest, FetchesTheWorksFilesAndBuildsConfirmedRows) {
  const auto clip = sandboxRoot() / "old.mp4";
  ASSERT_TRUE(test::makeFilm(clip, 2, 64, 48));
  // Two pictures and a film: 2 times 3 picture files plus one video, hence seven fetches.
  peer::serveEpEntryWork(http(), "/works/w1", 2, jpeg(), test::readBytes(clip));
  openWork(1, 2, 1, peer().resourceUrl() + "/works/w1");
  // Right after opening, the pictures row shows the loading title while the fetches run.
  EXPECT_EQ(cell(3)->uploadButton->currentTitle(), "加载中...");
  ASSERT_TRUE(runUntil([&] { return works->pictureCount() == 2 && works->hasVideo(); }));
  const auto got = fetches();
  ASSERT_EQ(got.size(), 7u);
  std::set<std::string> pictureVersions;
  // All six picture fetches must carry the same version query.
  for (size_t i = 0; i < 6; ++i) pictureVersions.insert(got[i].rawQuery);
  EXPECT_EQ(pictureVersions.size(), 1u);
  // Per picture the order is large, 120, 292; the video comes last, at index 6.
  EXPECT_EQ(got[0].path, "/works/w1/1.jpg");
  EXPECT_EQ(got[1].path, "/works/w1/1_120.jpg");
  EXPECT_EQ(got[6].path, "/works/w1/1.mp4");
  // Fetched files count as already uploaded, so both rows show their success state and cancel
  // buttons.
  EXPECT_TRUE(works->imageUploaded());
  EXPECT_TRUE(works->videoUploaded());
  EXPECT_EQ(shown(0), "风信子");
  EXPECT_EQ(shown(1), "班级");
  EXPECT_TRUE(test::shows(tile(0)->subviews().at(3)));   // success mark
  EXPECT_FALSE(test::shows(tile(0)->subviews().at(2)));  // no delete control
  EXPECT_TRUE(test::shows(cell(3)->cancelButton));
  EXPECT_TRUE(test::shows(cell(2)->cancelButton));
  // The unchanged work goes back with the fetched counts.
  ASSERT_TRUE(ui::driver::tap(works->layout()->submitButton));
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/act/modifyEpEntry.htm") == 1; }));
  const auto r = *http().lastRequest("/act/modifyEpEntry.htm");
  // The counts are the fetched ones; groupType is the group openWork set.
  EXPECT_EQ(r.param("imgNum"), "2");
  EXPECT_EQ(r.param("videoNum"), "1");
  EXPECT_EQ(r.param("uuid"), "w1");
  EXPECT_EQ(r.param("groupType"), "2");
}

TEST_F(EntryEditExistingTest, AChangedVideoGoesUpAfterItsConfirmation) {
  const auto clip = sandboxRoot() / "old.mp4";
  ASSERT_TRUE(test::makeFilm(clip, 2, 64, 48));
  peer::serveEpEntryWork(http(), "/works/w1", 0, jpeg(), test::readBytes(clip));
  const std::string pre = peer().resourceUrl() + "/works/w1";
  openWork(5, 0, 1, pre);
  ASSERT_TRUE(runUntil([&] { return works->hasVideo(); }));
  // Only the prefix is checked, as the version after it is random.
  EXPECT_EQ(works->thumbnailImgPath().rfind(pre + "/1_mp4.jpg?v=", 0), 0u);
  // The category of a work being changed stays.
  ASSERT_TRUE(ui::driver::selectRow(works->layout()->tableView, {0, 0}));
  // Time for a chooser to appear; the screen staying on top shows none did.
  advance(1);
  EXPECT_EQ(nav->topViewController(), works);
  ASSERT_TRUE(ui::driver::tap(cell(2)->cancelButton));  // built while loading: removes it
  EXPECT_FALSE(works->hasVideo());
  pickFilm(clip);
  ASSERT_TRUE(works->hasVideo());
  // A press brings up the confirmation; tag 101 marks the video's alert, 100 the pictures' below.
  ASSERT_TRUE(ui::driver::press(cell(2)->uploadButton));
  auto alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag, 101);
  EXPECT_EQ(alert->title, "确定要上传吗？将会修改您已经上传的视频资源");
  ASSERT_TRUE(ui::driver::pressAlert(1));
  // Encoding and uploading a film can take long, hence the 60-second bound.
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }, std::chrono::seconds(60)));
  EXPECT_TRUE(works->videoUploaded());
  // The upload names the existing work's uuid.
  EXPECT_EQ(http().lastRequest(peer::kEpEntryUploadPath)->param("uuid"), "w1");
}

TEST_F(EntryEditExistingTest, ChangedPicturesGoUpAfterTheConfirmation) {
  peer::serveEpEntryWork(http(), "/works/w1", 1, jpeg(), "");
  openWork(3, 1, 0, peer().resourceUrl() + "/works/w1");
  ASSERT_TRUE(runUntil([&] { return works->pictureCount() == 1; }));
  // The fetched pictures are dropped as a whole, then new ones chosen.
  ASSERT_TRUE(ui::driver::tap(cell(3)->cancelButton));
  EXPECT_EQ(works->pictureCount(), 0u);
  addPictures(pictures(2));
  ASSERT_TRUE(ui::driver::press(cell(3)->uploadButton));
  auto alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag, 100);
  EXPECT_EQ(alert->title, "确定要上传吗？将会修改您已经上传的图片资源");
  ASSERT_TRUE(ui::driver::pressAlert(1));
  ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
  // Two new pictures, two upload requests.
  EXPECT_EQ(http().requestCount(peer::kEpEntryUploadPath), 2u);
  EXPECT_TRUE(works->imageUploaded());
}

TEST_F(EntryEditExistingTest, AMissingFileKeepsTheListsAlignedAndTheLinksCounts) {
  // The peer leaves out 2_292.jpg, so the second picture is dropped whole and one stays in every
  // list.
  peer::serveEpEntryWork(http(), "/works/w1", 2, jpeg(), "", {"2_292.jpg"});
  openWork(3, 2, 0, peer().resourceUrl() + "/works/w1");
  ASSERT_TRUE(runUntil([&] { return lastToastText() == "作品文件加载失败"; }));
  EXPECT_EQ(works->pictureCount(), 1u);
  ASSERT_TRUE(ui::driver::tap(works->layout()->submitButton));
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/act/modifyEpEntry.htm") == 1; }));
  // imgNum still sends the link's count of 2, not the 1 shown.
  EXPECT_EQ(http().lastRequest("/act/modifyEpEntry.htm")->param("imgNum"), "2");
}

TEST_F(EntryEditExistingTest, RefusedAddressesAndCountsFetchNothing) {
  struct Case {
    const char* name;
    std::string pre;
    int images, videos;
  };
  // Each case breaks one check of the fetch: an origin outside the trusted ones, a non-http
  // scheme, more than 20 pictures, more than one video.
  const std::vector<Case> cases = {
      {"untrusted host", "http://evil.example.org/works/w1", 1, 0},
      {"not http", "file:///etc", 1, 0},
      {"too many pictures", peer().resourceUrl() + "/works/w1", 21, 0},
      {"two videos", peer().resourceUrl() + "/works/w1", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openWork(3, c.images, c.videos, c.pre);
    settle();
    // Refused before any download, yet the same failure toast shows.
    EXPECT_TRUE(fetches().empty());
    EXPECT_EQ(lastToastText(), "作品文件加载失败");
    EXPECT_EQ(works->pictureCount(), 0u);
  }
}

TEST_F(EntryEditExistingTest, AWorkWhoseFilesFailedGoesBackWithTheLinksCounts) {
  struct Case {
    const char* name;
    bool trusted;  // an untrusted link fetches nothing; the peer serves no file either way
    int type, images, videos;
    const char* imgNum;  // none: refused with `refusal`, nothing sent
    const char* videoNum;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {"two pictures, untrusted link", false, 3, 2, 0, "2", "0", ""},
      {"two pictures, none served", true, 3, 2, 0, "2", "0", ""},
      {"film, none served", true, 5, 0, 1, "0", "1", ""},
      {"pictures and film, untrusted link", false, 1, 2, 1, "2", "1", ""},
      {"no pictures named", false, 3, 0, 0, nullptr, nullptr, "请选择图片"},
      {"no film named", false, 5, 0, 0, nullptr, nullptr, "请选择视频"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so each case counts only its own modify request.
    http().clearLog();
    const std::string pre =
        (c.trusted ? peer().resourceUrl() : std::string("http://evil.example.org")) + "/works/w9";
    openWork(c.type, c.images, c.videos, pre);
    ASSERT_TRUE(runUntil([&] { return lastToastText() == "作品文件加载失败"; }));
    EXPECT_EQ(works->pictureCount(), 0u);
    EXPECT_FALSE(works->hasVideo());
    ASSERT_TRUE(ui::driver::tap(works->layout()->submitButton));
    // With zero counts on the link there is nothing to send: submit is refused with the category's
    // toast and no request goes out.
    if (!c.imgNum) {
      EXPECT_EQ(lastToastText(), c.refusal);
      settle();
      EXPECT_EQ(http().requestCount("/act/modifyEpEntry.htm"), 0u);
      continue;
    }
    ASSERT_TRUE(runUntil([&] { return http().requestCount("/act/modifyEpEntry.htm") == 1; }));
    const auto r = *http().lastRequest("/act/modifyEpEntry.htm");
    // Otherwise the link's counts go out although no file arrived, and the save still succeeds.
    EXPECT_EQ(r.param("imgNum"), c.imgNum);
    EXPECT_EQ(r.param("videoNum"), c.videoNum);
    EXPECT_EQ(r.param("uuid"), "w1");
    ASSERT_TRUE(runUntil([&] { return lastToastText() == "保存成功"; }));
  }
}

TEST_F(EntryEditExistingTest, LeavingDeletesOnlyTheWorksOwnFolders) {
  peer::serveEpEntryWork(http(), "/works/w1", 1, jpeg(), "");
  openWork(3, 1, 0, peer().resourceUrl() + "/works/w1");
  ASSERT_TRUE(runUntil([&] { return works->pictureCount() == 1; }));
  ASSERT_TRUE(ui::driver::tap(cell(3)->cancelButton));
  addPictures(pictures(1));
  // A file beside the work's folder under the same upload root, which leaving must keep.
  const auto planted = FileUtil::documents() / peer::kWangId / "upload4Ep" / "keep.jpg";
  test::writeBytes(planted, "keep");
  ASSERT_TRUE(std::filesystem::exists(workDir() / "photos" / "1.jpg"));
  const auto dir = workDir();
  // Popping the screen is what removes the work's folders.
  nav->pop(false);
  EXPECT_FALSE(std::filesystem::exists(dir / "photos"));
  EXPECT_TRUE(std::filesystem::exists(planted));
}

TEST_F(EntryEditExistingTest, UnknownCategoryCodeShowsNothingToSubmit) {
  openWork(9, 1, 0, peer().resourceUrl() + "/works/w1");
  // Code 9 is no category, so the screen toasts and shows an empty category row.
  EXPECT_EQ(lastToastText(), "作品信息有误");
  EXPECT_EQ(shown(0), "");
  settle();
  // Nothing is fetched for a work whose category is unknown.
  EXPECT_TRUE(fetches().empty());
  ASSERT_TRUE(ui::driver::tap(works->layout()->submitButton));
  // Submit then stops at the category check.
  EXPECT_EQ(lastToastText(), "请选择活动类别");
}

}  // namespace
}  // namespace ql
