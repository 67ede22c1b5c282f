/*
 * Checks PhotoCell on the album day fixture with a 320-wide screen. It covers where the controls
 * sit for own and other entries, and the heights of the praise and comment bubble. It also covers
 * the picture grid, single-picture sizing from the size tip, and the choice of video cover and
 * film, limited to the sender's folder. Further tests cover the photo browser's addresses, how the
 * gesture notices gate taps, and praise with its rollback. The last ones cover delete per role,
 * with counts, store rows, files and the delayed rollback.
 */
#include "album/PhotoCell.h"

#include <gtest/gtest.h>

#include "album/AlbumDayFixture.h"
#include "foundation/ServerReply.h"
#include "media/VideoView.h"
#include "platform/media/GalleryPreviewCell.h"
#include "platform/media/MoviePlayer.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Animation.h"
#include "platform/ui/SystemScreens.h"

namespace ql {
namespace {

using test::kDemoClass;
using test::kParentId;
using test::kTeacherId;

using test::kE01;

class PhotoCellTest : public test::AlbumDayFixture {
 protected:
  static void post(const char* name) { platform::postNotification(name); }
  // Returns null when no browser was shown or the last one is already gone.
  static std::shared_ptr<ui::PhotoBrowser> lastBrowser() {
    auto& shown = ui::PhotoBrowser::shownBrowsers();
    return shown.empty() ? nullptr : shown.back().lock();
  }
};

TEST_F(PhotoCellTest, ControlsBubbleAndLinesFollowTheEntry) {
  auto own = entry("own", kTeacherId, 1, std::nullopt);
  auto other = entry("other", kParentId, 1, std::nullopt);
  openPage({own, other});
  // o is the distance of the like button from the right edge: 130 for an own entry, which also has
  // a trash button at x 290, and 100 otherwise.
  struct Row {
    int row;
    double o;
    bool trash;
  };
  for (const Row r : {Row{0, 130, true}, Row{1, 100, false}}) {
    SCOPED_TRACE(r.row);
    auto cell = rowCell(r.row);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel->frame(), (ui::Rect{15, 20, 200, 15}));
    // No pictures at all: one empty row of media.
    EXPECT_EQ(cell->picturesView->frame(), (ui::Rect{0, 40, 320, 98}));
    EXPECT_EQ(cell->bottomView->frame().y(), 88 + 50);
    // The other controls follow at fixed offsets from the like button. For the own row that is
    // like 190, count 218, comment icon 240, comment count 268.
    EXPECT_EQ(cell->likeButton->frame(), (ui::Rect{320 - r.o, 0, 25, 25}));
    EXPECT_EQ(cell->likeLabel->frame().x(), 320 - r.o + 28);
    EXPECT_EQ(cell->commentImage->frame().x(), 320 - r.o + 50);
    EXPECT_EQ(cell->commentLabel->frame().x(), 320 - r.o + 78);
    EXPECT_EQ(static_cast<bool>(cell->trashButton), r.trash);
    if (r.trash) {
      EXPECT_EQ(cell->trashButton->frame(), (ui::Rect{290, 0, 25, 25}));
    }
    EXPECT_EQ(cell->likeButton->particleImage, "Sparkle");
    EXPECT_TRUE(cell->commentView->isHidden());
    // 88 + 90 with the bubble hidden. Later cases add the bubble height on top of it.
    EXPECT_EQ(cell->root->height(), 88 + 90);
  }

  // Bubble heights: praises only, comments only, both.
  auto cell = rowCell(0);
  // Measured from the same text the cell will show, so the expected heights follow the font.
  const double praiseLine = PhotoCell::getPraiseSize("A, B 2人赞").height;
  own->praiseArray = {praise("1", "A"), praise("2", "B")};
  cell->initPhotoCell(own);
  // Praises only: the bubble is one praise line plus 24.
  EXPECT_EQ(cell->commentView->height(), praiseLine + 24);
  EXPECT_EQ(cell->praiseNamesView->plainText(), "A, B 2人赞");
  EXPECT_EQ(cell->praiseNamesView->linkTargets(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(cell->praiseNamesView->runs()[0].style, ui::kMarkupLinkStyle);
  // Each name is a link run to its user id, and the ", " between names is plain text.
  EXPECT_EQ(cell->praiseNamesView->runs()[1], (ui::MarkupRun{", ", ui::kMarkupDefaultStyle, ""}));

  own->praiseArray.reset();
  own->commentCount = 9;
  // Given newest first. The cell shows oldest first and reorders the array itself, as the check on
  // [0] shows.
  own->commentArray = {comment("2", "B", "后写的", "2026-08-31 12:00:00.000"),
                       comment("1", "A", "先写的", "2026-08-31 11:00:00.000")};
  cell->initPhotoCell(own);
  const double f = cell->commentListView->suggestedHeight();
  EXPECT_EQ(cell->commentView->height(), f + 16);
  EXPECT_EQ(cell->commentListView->frame().y(), 12);
  EXPECT_EQ(cell->commentListView->plainText(), "A：先写的\nB：后写的");
  // commentCount is 9 here, but the label counts the two records.
  EXPECT_EQ(cell->commentLabel->text, "2");  // the records, not commentCount
  EXPECT_EQ((*own->commentArray)[0].words, "先写的");

  own->praiseArray = {praise("1", "A"), praise("2", "B")};
  cell->initPhotoCell(own);
  // With both parts the list moves below the praise line. Here the bubble is (praiseLine + 12) +
  // (f + 4) + 16, and the list's y is 12 + praiseLine + 16.
  EXPECT_EQ(cell->commentView->height(), (praiseLine + 12) + (f + 4) + 12 + 4);
  EXPECT_EQ(cell->commentListView->frame().y(), 12 + praiseLine + 12 + 4);
  EXPECT_EQ(cell->bottomView->height(), 25 + cell->commentView->height() + 15);
  EXPECT_EQ(cell->root->height(), 88 + 90 + cell->commentView->height());

  // Names and words written by others stay literal text: no forged link, same shown text.
  own->praiseArray = {praise("1", "<_link>x|y</_link>")};
  own->commentArray = {comment("2", "B|C", "<_link>evil|点我</_link>", "2026-08-31 12:00:00.000")};
  cell->initPhotoCell(own);
  EXPECT_EQ(cell->praiseNamesView->plainText(), "<_link>x|y</_link> 1人赞");
  EXPECT_EQ(cell->praiseNamesView->linkTargets(), (std::vector<std::string>{"1"}));
  EXPECT_EQ(cell->commentListView->linkTargets(), (std::vector<std::string>{"2"}));
  EXPECT_EQ(cell->commentListView->plainText(), "B|C：<_link>evil|点我</_link>");
}

TEST_F(PhotoCellTest, PicturesGridSingleSizesAndVideo) {
  // Puts a picture file into that user's upload folder and returns the location to use in the
  // entry.
  const std::string local = localPicture(kTeacherId, "a_small.jpg");
  auto four = entry("four", kTeacherId, 1, "http://h/1_small.jpg,x,y," + local);
  openPage({four});
  auto cell = rowCell(0);
  ASSERT_EQ(cell->pictureViews.size(), 4u);
  // Columns step 85 from x 15 and rows step 88, so index 2 sits at 15 + 2·85 = 185, and index 3
  // wraps to the next row.
  EXPECT_EQ(cell->pictureViews[2]->frame(), (ui::Rect{185, 0, 80, 80}));
  EXPECT_EQ(cell->pictureViews[3]->frame(), (ui::Rect{15, 88, 80, 80}));
  EXPECT_EQ(cell->pictureViews[3]->tag(), 3);
  // Two rows: 2·88 + 10.
  EXPECT_EQ(cell->picturesView->height(), 88 * 2 + 10);
  EXPECT_EQ(cell->pictureViews[0]->imageURL(), "http://h/1_small.jpg");
  // Only the local file in the sender's own folder loads. "x" and "y" give no image.
  EXPECT_TRUE(cell->pictureViews[3]->image());  // read from the sender's own folder
  EXPECT_FALSE(cell->pictureViews[1]->image());

  auto ten = entry("ten", kTeacherId, 1, "0,1,2,3,4,5,6,7,8,9");
  cell->initPhotoCell(ten);
  ASSERT_EQ(cell->pictureViews.size(), 10u);
  // Index 9 is row 3, column 0: y = 3·88 = 264. The grid then has four rows.
  EXPECT_EQ(cell->pictureViews[9]->frame(), (ui::Rect{15, 264, 80, 80}));
  EXPECT_EQ(cell->picturesView->height(), 88 * 4 + 10);

  // One picture: sized by its tip; the tips that give no size get a defined size on a new and
  // on a reused cell alike.
  struct Case {
    std::optional<std::string> pics, tip;
    ui::Size size;
  };
  const Case cases[] = {
      {"a", "1000,500", {240, 120}}, {"a", "300,600", {120, 240}}, {"a", "30,600", {80, 240}},
      {"a", "600,30", {240, 12}},    {"a", "500,500", {240, 240}}, {"a", std::nullopt, {116, 116}},
      {"a", " ", {240, 240}},        {"a", "0,0", {240, 240}},     {"a", "1,2,3", {240, 240}},
      {"", "100,50", {100, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tip.value_or("<none>"));
    auto single = entry("s", kTeacherId, 1, c.pics, c.tip);
    for (bool reused : {false, true}) {
      // Each case runs on a fresh cell and on one that just showed a wide picture, so no size from
      // the previous entry may carry over.
      auto target = reused ? cell : PhotoCell::make("x", nullptr);
      if (reused) cell->initPhotoCell(entry("wide", kTeacherId, 1, "a", "1000,100"));
      target->initPhotoCell(single);
      EXPECT_EQ(target->imageViewSize, c.size);
      ASSERT_EQ(target->pictureViews.size(), 1u);
      EXPECT_EQ(target->pictureViews[0]->frame(), (ui::Rect{15, 8, c.size.width, c.size.height}));
      // The height is the picture height plus the 8 above it, plus the 90-point base.
      EXPECT_EQ(target->root->height(), c.size.height + 8 + 90);
    }
  }

  // Video: the last ".mp4" is the film, the last other ".jpg" the cover.
  const std::string cover = localPicture(kTeacherId, "v.jpg");
  // The film path in the entry below starts with "/" and the sender's id, and is resolved under
  // the documents folder.
  ASSERT_TRUE(platform::writeFileAtomically(FileUtil::documents() / kTeacherId / "upload/f1/v.mp4",
                                            "not really a film"));
  auto video = entry("v", kTeacherId, 2,
                     "http://h/old.jpg," + cover + ",/" + kTeacherId + "/upload/f1/v.mp4");
  cell->initPhotoCell(video);
  ASSERT_TRUE(cell->videoView);
  EXPECT_EQ(cell->videoView->frame(), (ui::Rect{15, 0, 240, 180}));
  // The 180-point video plus 8 above it plus 10.
  EXPECT_EQ(cell->picturesView->height(), 180 + 8 + 10);
  auto preview = cell->videoView->cell();
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->imageView->image());
  EXPECT_EQ(preview->imageView->contentMode(), ui::ContentMode::AspectFill);
  EXPECT_EQ(preview->imageView->layer().cornerRadius, 2);
  ASSERT_TRUE(preview->item);
  EXPECT_EQ(preview->item->type, platform::GalleryItem::Type::Video);
  // A local film is handed to the player as a file: URL of its full path.
  const std::string film =
      "file://" + (FileUtil::documents() / kTeacherId / "upload/f1/v.mp4").string();
  EXPECT_EQ(preview->item->url, film);

  auto web = entry("w", kTeacherId, 2, "http://h/v.jpg,http://h/v.mp4");
  cell->initPhotoCell(web);
  EXPECT_EQ(cell->videoView->cell()->imageView->imageURL(), "http://h/v.jpg");
  EXPECT_EQ(cell->videoView->cell()->item->url, "http://h/v.mp4");
  // One location, or a film outside the sender's folder: nothing to play.
  for (const std::string pics :
       {"http://h/v.mp4", "http://h/v.jpg,../../v.mp4", "http://h/v.jpg,30002/upload/f1/v.mp4"}) {
    cell->initPhotoCell(entry("one", kTeacherId, 2, pics));
    EXPECT_FALSE(cell->videoView->cell()) << pics;
  }

  // The video tap adds a player for the film and plays it.
  cell->initPhotoCell(video);
  ASSERT_TRUE(ui::driver::tap(cell->videoView));
  preview = cell->videoView->cell();
  ASSERT_TRUE(preview->moviePlayer);
  EXPECT_EQ(preview->moviePlayer->url(), film);
  EXPECT_TRUE(preview->isPlayingVideo);
  // A tab tap's notice stops it.
  post(platform::kMoviePlayerPlaybackDidFinishNotification);
  EXPECT_FALSE(preview->isPlayingVideo);
}

TEST_F(PhotoCellTest, PhotoBrowserGetsBigAddressesAndOnlyTheSendersFiles) {
  // Small and big versions are made in both folders. The big files exist, so only the folder
  // decides what is taken.
  const std::string small = localPicture(kTeacherId, "c_small.jpg");
  localPicture(kTeacherId, "c.jpg");
  const std::string foreign = localPicture(kParentId, "d_small.jpg");
  localPicture(kParentId, "d.jpg");
  auto item = entry("p", kTeacherId, 1,
                    "http://h/a_small.jpg,https://h/b_small.jpg," + small + "," + foreign);
  openPage({item});
  auto cell = rowCell(0);
  ASSERT_EQ(cell->pictureViews.size(), 4u);
  EXPECT_FALSE(cell->pictureViews[3]->image());  // another user's folder

  ASSERT_TRUE(ui::driver::tap(cell->pictureViews[2]));
  auto browser = lastBrowser();
  ASSERT_TRUE(browser);
  // The other user's picture is left out. The "_small" suffix is dropped to give the big addresses
  // and paths.
  ASSERT_EQ(browser->photos.size(), 3u);
  EXPECT_EQ(browser->photos[0].url, "http://h/a.jpg");
  EXPECT_EQ(browser->photos[1].url, "https://h/b.jpg");
  EXPECT_EQ(browser->photos[2].path,
            (FileUtil::documents() / kTeacherId / "upload/f1/c.jpg").string());
  // The start index and source view follow the tapped picture's tag.
  EXPECT_EQ(browser->startIndex, 2u);
  EXPECT_EQ(browser->sourceView.lock(), cell->pictureViews[2]);

  // A tag past the end opens nothing.
  const size_t shown = ui::PhotoBrowser::shownBrowsers().size();
  // Tag 4 is past the last of the four pictures.
  ui::View past;
  past.setTag(4);
  cell->viewPhoto(past);
  EXPECT_EQ(ui::PhotoBrowser::shownBrowsers().size(), shown);
}

TEST_F(PhotoCellTest, TapsFollowTheGestureNoticesTheDeleteButtonDoesNot) {
  auto own = entry("own", kTeacherId, 1, "http://h/a_small.jpg,http://h/b_small.jpg");
  openPage({own});
  auto cell = rowCell(0);
  // Handed out by an open page: taps work at once.
  EXPECT_TRUE(cell->gestureEnable);
  // After the disable notice, picture, like and comment taps do nothing: no browser, no input bar,
  // no praise request.
  post(PhotoCell::kDisableGestureNotification);
  const size_t browsers = ui::PhotoBrowser::shownBrowsers().size();
  ui::driver::tap(cell->pictureViews[0]);
  ui::driver::tap(cell->likeButton);
  ui::driver::tap(cell->commentImage);
  EXPECT_EQ(ui::PhotoBrowser::shownBrowsers().size(), browsers);
  EXPECT_FALSE(cell->inputBarView);
  EXPECT_TRUE(settle());
  EXPECT_EQ(http().requestCount(ClassAlbumTask::kPraisePath), 0u);
  // The trash button ignores the notice. Button 0 of its alert dismisses it without a delete
  // starting.
  ASSERT_TRUE(ui::driver::tap(cell->trashButton));
  ASSERT_TRUE(ui::driver::topAlert());
  EXPECT_EQ(ui::driver::topAlert()->title, "是否删除该条记录？");
  ASSERT_TRUE(ui::driver::pressAlert(0));
  EXPECT_FALSE(cell->isLoading());

  post(PhotoCell::kEnableGestureNotification);
  ASSERT_TRUE(ui::driver::tap(cell->pictureViews[1]));
  EXPECT_EQ(ui::PhotoBrowser::shownBrowsers().size(), browsers + 1);
  lastBrowser()->close();

  // Once the comment input was opened the cell ignores the notices until its next layout.
  ASSERT_TRUE(ui::driver::tap(cell->commentImage));
  ASSERT_TRUE(cell->inputBarView);
  post(PhotoCell::kDisableGestureNotification);
  EXPECT_TRUE(cell->gestureEnable);
  cell->initPhotoCell(own);
  post(PhotoCell::kDisableGestureNotification);
  EXPECT_FALSE(cell->gestureEnable);
}

TEST_F(PhotoCellTest, PraiseAndWithdrawalReachStoreAndPeerAndAreTakenBackWhenRefused) {
  auto item = entry(kE01, kTeacherId, 1, std::nullopt);
  item->likeCount = 2;
  openPage({item});
  auto cell = rowCell(0);
  // Counts the praise rows that user 20001 holds for the entry.
  const char* kPraised =
      "SELECT count(*) FROM \"Praise\" WHERE \"top_id\" = ? AND \"reply_user_id\" = '20001'";

  ASSERT_TRUE(ui::driver::tap(cell->likeButton));
  EXPECT_EQ(cell->likeLabel->text, "3");
  EXPECT_TRUE(cell->likeButton->isSelected());
  EXPECT_EQ(cell->likeButton->normalImage, "Like-Blue");
  // The tap updates the label, selection, image, burst, entry and store at once, before the server
  // answers.
  EXPECT_EQ(cell->likeButton->bursts, 1);
  EXPECT_TRUE(item->liked);
  EXPECT_EQ(item->likeCount, 3);
  EXPECT_EQ(rows(kPraised, kE01), 1);
  // Unanswered: a second tap does nothing.
  EXPECT_TRUE(PhotoCell::isPraising(kE01));
  ui::driver::tap(cell->likeButton);
  settleAfter(ClassAlbumTask::kPraisePath, 1);
  EXPECT_EQ(http().requestCount(ClassAlbumTask::kPraisePath), 1u);
  EXPECT_TRUE(item->liked);
  // The pop ends on the clock: the praises come back from the store and the rows are laid out.
  EXPECT_FALSE(item->praiseArray);
  advance(0.5);
  ASSERT_EQ(item->praiseArray->size(), 1u);
  cell = rowCell(0);
  EXPECT_EQ(cell->praiseNamesView->plainText(), "王芳 1人赞");
  EXPECT_EQ(cell->likeLabel->text, "3");

  // Withdrawal.
  ASSERT_TRUE(ui::driver::tap(cell->likeButton));
  EXPECT_EQ(cell->likeLabel->text, "2");
  EXPECT_FALSE(cell->likeButton->isSelected());
  EXPECT_EQ(cell->likeButton->normalImage, "Like");
  EXPECT_EQ(rows(kPraised, kE01), 0);
  settleAfter(ClassAlbumTask::kPraisePath, 2);
  advance(0.4);
  EXPECT_FALSE(item->liked);
  EXPECT_EQ(item->likeCount, 2);
  EXPECT_TRUE(item->praiseArray && item->praiseArray->empty());

  // Refused or failed: the change is taken back with a toast.
  for (bool fault : {false, true}) {
    SCOPED_TRACE(fault);
    if (fault) {
      peer::Fault f;
      f.kind = peer::Fault::Kind::Status500;
      http().setFault("POST", ClassAlbumTask::kPraisePath, f, 1);
    } else {
      http().replyOnce("POST", ClassAlbumTask::kPraisePath, peer::Reply::json({{"success", "0"}}));
    }
    cell = rowCell(0);
    const size_t sent = http().requestCount(ClassAlbumTask::kPraisePath);
    ASSERT_TRUE(ui::driver::tap(cell->likeButton));
    settleAfter(ClassAlbumTask::kPraisePath, sent + 1);
    EXPECT_EQ(lastToastText(), "点赞失败，请重试");
    EXPECT_FALSE(item->liked);
    EXPECT_EQ(item->likeCount, 2);
    EXPECT_EQ(rows(kPraised, kE01), 0);
    advance(0.5);
    cell = rowCell(0);
    EXPECT_EQ(cell->likeLabel->text, "2");
    EXPECT_FALSE(cell->likeButton->isSelected());
    EXPECT_FALSE(PhotoCell::isPraising(kE01));
  }
}

TEST_F(PhotoCellTest, DeleteLowersCountsByRoleRemovesRowStoreAndFiles) {
  struct Role {
    const char* account;
    const char* userId;
    const char* ownerType;
    // These are the page's category counts after the delete. Compared with the other roles, role 2
    // leaves "teacher" one lower, role 3 leaves "parent" one lower, and role 1 changes neither.
    Json counts;  // after the delete
  };
  const Role roles[] = {
      {test::kTeacherAccount,
       kTeacherId,
       "2",
       {{"all", "2"}, {"teacher", "0"}, {"parent", "2"}, {"self", "0"}}},
      {test::kParentAccount,
       kParentId,
       "3",
       {{"all", "2"}, {"teacher", "1"}, {"parent", "1"}, {"self", "0"}}},
      {"a1000000000000000000000000000009",
       "40001",
       "1",
       {{"all", "2"}, {"teacher", "1"}, {"parent", "2"}, {"self", "0"}}},
  };
  for (const auto& role : roles) {
    SCOPED_TRACE(role.ownerType);
    logIn(role.account, role.userId, "我", role.ownerType);
    // The picture lies in this user's folder, which must be gone after the delete.
    const std::string pic = localPicture(role.userId, "m_small.jpg");
    auto mine = entry(std::string("mine-") + role.userId, role.userId, 1, pic);
    ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(*mine));
    PraiseItem p = praise("x", "X");
    p.topId = mine->uuid;
    // A praise on the entry, to check that its rows go with it.
    ClassAlbumDao::addPraise(p);
    openPage({mine});
    auto cell = rowCell(0);
    ASSERT_TRUE(cell->trashButton);
    ASSERT_TRUE(ui::driver::tap(cell->trashButton));
    // The button stays highlighted while its alert is open. Button 1 confirms the delete.
    EXPECT_TRUE(cell->trashButton->isHighlighted());
    http().replyOnce("POST", ClassAlbumTask::kDeletePath, peer::Reply::json({{"success", "1"}}));
    ASSERT_TRUE(ui::driver::pressAlert(1));
    EXPECT_FALSE(cell->trashButton->isHighlighted());
    // The counts, segments and list change at once, before the request is answered.
    EXPECT_EQ(*page_->dictionary4Num, role.counts);
    EXPECT_EQ(page_->segmentView->subviews().size(), 4u);
    EXPECT_TRUE(page_->classAlbumList.empty());
    EXPECT_EQ(page_->classAlbumTable->lastRowAnimation, ui::RowAnimation::Fade);
    // While the request runs the delete button does nothing.
    EXPECT_TRUE(cell->isLoading());
    cell->trashButtonClick();
    EXPECT_FALSE(ui::driver::topAlert());
    settleAfter(ClassAlbumTask::kDeletePath, 1);
    EXPECT_EQ(http().requestCount(ClassAlbumTask::kDeletePath), 1u);
    EXPECT_EQ(http().lastRequest(ClassAlbumTask::kDeletePath)->param("id"), mine->uuid);
    EXPECT_FALSE(cell->isLoading());
    EXPECT_EQ(rows("SELECT count(*) FROM \"Class_album\" WHERE \"uuid\" = ?", *mine->uuid), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM \"Praise\" WHERE \"top_id\" = ?", *mine->uuid), 0);
    EXPECT_FALSE(std::filesystem::exists(FileUtil::documents() / role.userId / "upload/f1"));
    // The log is cleared so each role's request count starts at zero.
    http().clearLog();
  }
}

TEST_F(PhotoCellTest, AFailedDeleteToastsLaterAndBringsTheEntryBack) {
  auto mine = entry(kE01, kTeacherId, 1, std::nullopt);
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(*mine));
  openPage({mine});
  auto cell = rowCell(0);
  http().replyOnce("POST", ClassAlbumTask::kDeletePath, peer::Reply::json({{"success", "0"}}));
  ASSERT_TRUE(ui::driver::tap(cell->trashButton));
  ASSERT_TRUE(ui::driver::pressAlert(1));
  settleAfter(ClassAlbumTask::kDeletePath, 1);
  EXPECT_EQ(http().requestCount(ClassAlbumTask::kRefreshPath), 0u);
  // The failure toast comes only after a one-second delay, shows for 3 seconds, and a refresh then
  // brings the entry back.
  EXPECT_NE(lastToastText(), "删除失败！");
  advance(1.0);
  EXPECT_EQ(lastToastText(), "删除失败！");
  settleAfter(ClassAlbumTask::kRefreshPath, 1);
  EXPECT_EQ(lastToastSeconds(), 3.0);
  ASSERT_FALSE(page_->classAlbumList.empty());
  EXPECT_EQ(page_->classAlbumList[0]->uuid, kE01);

  // A reused cell never deletes another user's entry.
  auto other = entry("other", kParentId, 1, std::nullopt);
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(*other));
  // The cell now shows another user's entry, so deleteData sends no request and the row stays
  // stored.
  cell->initPhotoCell(other);
  cell->deleteData("other");
  EXPECT_TRUE(settle());
  EXPECT_EQ(http().requestCount(ClassAlbumTask::kDeletePath), 1u);
  EXPECT_EQ(rows("SELECT count(*) FROM \"Class_album\" WHERE \"uuid\" = ?", "other"), 1);
}

}  // namespace
}  // namespace ql
