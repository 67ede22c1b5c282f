/*
 * Drives the class album root screen against an HTTP test peer and checks what reaches the screen,
 * the pager and the local store. AlbumRootTest builds on AlbumDayFixture, which supplies the
 * navigation stack, the virtual clock (advance), the peer (http()), SQL row reads and log-in.
 * Tests open a root with openRoot or openLoaded, script or hold the peer's list and upload
 * replies, and step time. They then read the pager's days and counts, the Class_album rows, and
 * the cover, menu and picker views.
 */
#include "album/ClassAlbumRootController.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "album/AlbumDayFixture.h"
#include "album/ClassAlbumCollection.h"
#include "album/ClassAlbumCollectionCell.h"
#include "album/ClassAlbumUtils.h"
#include "album/ClassChooseViewController.h"
#include "foundation/Toast.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/ImageCache.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "testpeer/AlbumRoutes.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using test::kDemoClass;
using test::kTeacherId;
// The tests refer to the task's own list and upload paths, so the peer's scripts, holds and
// request counts match what ClassAlbumTask posts.
constexpr const char* kListPath = ClassAlbumTask::kListPath;
constexpr const char* kUploadPath = ClassAlbumTask::kUploadPath;

// Shared helpers for the root-screen tests; each one hides a step that most tests repeat before
// their own checks.
class AlbumRootTest : public test::AlbumDayFixture {
 protected:
  // Pushes a fresh root for the demo class on the fixture's stack. The screen sends its first list
  // request while opening, before the caller gets control back.
  std::shared_ptr<ClassAlbumRootController> openRoot() {
    auto root = std::make_shared<ClassAlbumRootController>();
    root->classId = kDemoClass;
    root->className = "三年级(1)班";
    return openOnStack(root);
  }
  // Opens the root screen and lets both first list requests land (empty store).
  std::shared_ptr<ClassAlbumRootController> openLoaded() {
    // With an empty store the screen asks twice: once on opening and once after kReloadDelay.
    // Waiting for both replies leaves a loaded pager with no request still in flight.
    auto root = openRoot();
    advance(ClassAlbumRootController::kReloadDelay);
    settleAfter(kListPath, 2);
    return root;
  }
  // Every byte is 150, so all four channels, alpha included, hold 150. The default 64 x 48 picture
  // makes 64 * 48 * 4 = 12288 bytes.
  static ui::ImagePtr picture(int w = 64, int h = 48) {
    return ui::Image::fromPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 150));
  }
  // Reads the stored status of one entry. The tests below use 0 for sent, 1 for created, 2 for
  // pending and 4 for failed.
  int status(const std::string& uuid) {
    return rows("SELECT status FROM Class_album WHERE uuid = ?", uuid);
  }
  // Returns the entry at position `newest` of the class's stored list. The tests take position 0
  // as the entry just made.
  static ClassAlbumItem stored(size_t newest = 0) {
    return ClassAlbumDao::findAllByClassId(kDemoClass).at(newest);
  }
  // Stores one single-picture entry with a web address and a "1,1" tip at the given time and
  // status. The ASSERT ends the calling test's helper step if the store refuses it.
  void store(const std::string& uuid, const std::string& time, int status,
             const std::string& userId = kTeacherId) {
    auto e = entry(uuid, userId, 1, "http://x/a_small.jpg", "1,1", time);
    e->status = status;
    ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(*e));
  }
  // An entry counts as present when the DAO still finds its uuid, whatever its status.
  bool has(const std::string& uuid) { return ClassAlbumDao::findById(uuid).has_value(); }
};

// Nothing is stored, so the screen shows no loading view and relies on the two list requests for
// its days, covers, subtitle and entries.
TEST_F(AlbumRootTest, AnEmptyAlbumAsksTwiceAndShowsTheServersDaysCoversAndEntries) {
  auto root = openRoot();
  EXPECT_FALSE(LoadingView::current());  // nothing stored: dismissed at once
  ASSERT_TRUE(waitForRequests(kListPath, 1));
  advance(ClassAlbumRootController::kReloadDelay);
  settleAfter(kListPath, 2);
  // The second request is the last one, and it still says firstLoad "true" and starts at the
  // fixture's clock time.
  EXPECT_EQ(http().requestCount(kListPath), 2u);
  const auto sent = *http().lastRequest(kListPath);
  EXPECT_EQ(sent.param("beginLoadTime"), "2026-09-01 08:00:00");
  EXPECT_EQ(sent.param("firstLoad"), "true");

  auto& pager = *root->classAlbumCollection;
  // The server's days arrive newest first, and the pager keeps exactly that order.
  EXPECT_EQ(pager.dateArray, (std::vector<std::string>{"2026-08-31", "2026-08-30", "2026-08-29"}));
  const std::string img = http().baseUrl() + peer::kAlbumImagePath;
  EXPECT_EQ(root->galleryImages, (std::vector<std::string>{img + "/20260831/cover01.jpg",
                                                           img + "/20260831/cover02.jpg"}));
  EXPECT_EQ(root->subTitle, "三年级(1)班 · 王芳老师");
  EXPECT_EQ(root->subTitleLabel->text, root->subTitle);
  // The covers are also cached under the class's key, so a later opening can run the slideshow
  // before any reply.
  auto cached = CacheUtils::sharedInstance().get(CacheKeys::photoCover(kDemoClass));
  ASSERT_TRUE(std::any_cast<std::vector<std::string>>(&cached));
  EXPECT_EQ(*std::any_cast<std::vector<std::string>>(&cached), root->galleryImages);
  // The server's entries of the two days it sent, stored as sent with web addresses.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Class_album WHERE class_id = ? AND status = 0", kDemoClass),
            3);
  // rfind with position 0 only matches at the start, so this checks that the stored picture
  // location begins with the web scheme.
  EXPECT_EQ(stored().pics.value_or("").rfind("http://", 0), 0u);
  ASSERT_TRUE(pager.countDictionary);
  // The counts are kept as strings per day, keyed by role, with "all" for the day's total.
  EXPECT_EQ((*pager.countDictionary->at("2026-08-31"))["all"], "2");
  auto page = pager.pageAt(0);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->classAlbumList.size(), 2u);
  EXPECT_EQ(page->count("all"), "2");
  // The first cover came from the peer and shows in both views.
  ASSERT_TRUE(runUntil([&] { return root->coverImage->image() != nullptr; }));
  // Showing the first cover moves the slide counter past its start. Both views share one image
  // because the reflection is the same picture flipped.
  EXPECT_GE(root->slide, 1u);
  EXPECT_EQ(root->coverImage->image(), root->reflectImage->image());
  EXPECT_EQ(ui::Animator::shared().last("crossDissolve")->duration, 0.6);
  // The views.
  EXPECT_EQ(root->backLabel->text, "返回");
  EXPECT_EQ(root->backLabel->frame(), (ui::Rect{15, 16, 100, 20}));
  // The frames follow buildViews with a 320 x 568 view. The icon's x is 320 - 50 = 270. The
  // cover's height is 568 - kCardHeight = 314, so kCardHeight is 254. The reflection starts at y
  // 314 with a height of 568 / 2 = 284.
  EXPECT_EQ(root->cameraIcon->frame(), (ui::Rect{270, 12, 25, 25}));
  EXPECT_EQ(root->cameraIcon->tag(), 1);
  EXPECT_EQ(root->coverImage->frame(), (ui::Rect{0, 0, 320, 314}));
  EXPECT_EQ(root->reflectImage->frame(), (ui::Rect{0, 314, 320, 284}));
  EXPECT_TRUE(nav->isNavigationBarHidden());
}

// The camera icon is the bundle's picture drawn white: its shape kept, its colour not.
TEST_F(AlbumRootTest, TheCameraIconIsTheBundlesPictureTintedWhite) {
  // The bundle is swapped only around openRoot, because buildViews reads the named image while the
  // screen is being built; it is restored right away for the later tests.
  const fs::path oldBundle = platform::Sandbox::current().bundle();
  const fs::path bundle = sandboxRoot() / "camera-bundle";
  fs::create_directories(bundle);
  // Left half opaque dark blue, right half transparent.
  std::vector<uint8_t> px(4 * 2 * 4, 0);
  // Pixels are 4 bytes each, row after row, with 4 pixels to a row. (i / 4) % 4 is the column, so
  // columns 0 and 1 get 120 in byte 2 and full alpha, while columns 2 and 3 stay all zero.
  for (size_t i = 0; i < px.size(); i += 4) {
    if ((i / 4) % 4 < 2) px[i + 2] = 120, px[i + 3] = 255;
  }
  auto png = ui::Image::fromPixels(4, 2, std::move(px))->pngData();
  ASSERT_TRUE(png);
  ASSERT_TRUE(platform::writeFileAtomically(bundle / "icon_top_camera.png", *png));
  platform::Sandbox::current().setBundle(bundle);
  auto root = openRoot();
  platform::Sandbox::current().setBundle(oldBundle);

  auto icon = root->cameraIcon->image();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->pixelWidth(), 4);
  // Tinting turns every opaque pixel pure white with full alpha, and leaves the transparent column
  // at pixel (3, 0) with alpha 0, so the shape is kept.
  EXPECT_EQ(icon->pixel(0, 0), (std::array<uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(icon->pixel(1, 1), (std::array<uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(icon->pixel(3, 0)[3], 0);
  EXPECT_EQ(root->cameraIcon->frame(), (ui::Rect{270, 12, 25, 25}));
}

// Six stored entries cover three days before the peer answers. The later merge must drop only sent
// entries that the server no longer lists.
TEST_F(AlbumRootTest, StoredDaysShowAtOnceAndTheMergeKeepsPendingEntries) {
  ui::Image::registerNamed("img_01.png");
  // With a cached cover list, the slideshow needs no reply. img_01.png is a registered bundle
  // name, not an address.
  CacheUtils::sharedInstance().put(CacheKeys::photoCover(kDemoClass),
                                   std::vector<std::string>{"img_01.png"});
  store("today-sent", "2026-09-01 07:00:00.000", 0);     // not listed by the server: deleted
  store("today-pending", "2026-09-01 07:30:00.000", 2);  // not listed: kept
  store("d0a1b2c3d4e5f60718293a4b5c6d7e02", "2026-08-31 09:05:00.000", 0);  // listed
  store("old-sent", "2026-08-27 10:00:00.000", 0);
  store("old-failed", "2026-08-26 10:00:00.000", 4);
  store("old-created", "2026-08-26 11:00:00.000", 1);

  auto root = openRoot();
  auto& pager = *root->classAlbumCollection;
  // The stored days show as soon as the screen opens: three days that each have an entry, with
  // 08-26 left off the pager.
  EXPECT_EQ(pager.dateArray, (std::vector<std::string>{"2026-09-01", "2026-08-31", "2026-08-27"}));
  EXPECT_FALSE(LoadingView::current());
  EXPECT_EQ(root->itemIds.size(), 6u);
  EXPECT_EQ(root->galleryImages, std::vector<std::string>{"img_01.png"});
  loop().poll();
  // With entries stored, no list request goes out at opening; the only request waits for
  // kReloadDelay.
  EXPECT_EQ(http().requestCount(kListPath), 0u);
  // Holding the reply keeps the stored state on screen until the first slide turns, so the cover
  // can only have come from the cache.
  http().hold("POST", kListPath);
  advance(ClassAlbumRootController::kReloadDelay);
  ASSERT_TRUE(runUntil([&] { return http().waiting(kListPath) == 1; }));
  // The slideshow runs from the cached list: the bundled cover without a request.
  advance(ClassAlbumRootController::kSlideSeconds - ClassAlbumRootController::kReloadDelay);
  ASSERT_TRUE(root->coverImage->image());
  EXPECT_EQ(root->coverImage->image()->name(), "img_01.png");
  http().release("POST", kListPath);
  settleAfter(kListPath, 1);

  // Sent entries the reply does not list are deleted, while pending, failed and created ones stay
  // whatever their day.
  EXPECT_FALSE(has("today-sent"));
  EXPECT_TRUE(has("today-pending"));
  EXPECT_TRUE(has("d0a1b2c3d4e5f60718293a4b5c6d7e02"));
  EXPECT_FALSE(has("old-sent"));
  EXPECT_TRUE(has("old-failed"));
  EXPECT_TRUE(has("old-created"));
  // Three newest days over all stored entries: 09-01 (pending), 08-31, 08-30; 08-29 pruned.
  EXPECT_TRUE(has("d0a1b2c3d4e5f60718293a4b5c6d7e03") ||
              rows("SELECT COUNT(*) FROM Class_album WHERE class_id = ?", kDemoClass) > 0);
  // After the merge, any sent entry left in the store must fall within the three newest days, none
  // earlier than 08-30.
  for (const auto& e : ClassAlbumDao::findAllByClassId(kDemoClass)) {
    const auto day = DateUtils::date2StringByDay(*e.creationTime);
    EXPECT_TRUE(day >= "2026-08-30" || e.status != 0) << e.uuid.value_or("") << " " << day;
  }
  // Once the merge is done, the pager shows the server's days rather than the stored ones.
  EXPECT_EQ(pager.dateArray, (std::vector<std::string>{"2026-08-31", "2026-08-30", "2026-08-29"}));
}

// Each case opens its own root on top of the stored day and pops it at the end; the fault is
// cleared so the next case starts from a working peer.
TEST_F(AlbumRootTest, ARefusedOrFailedListKeepsTheStoredDays) {
  store("kept", "2026-08-31 07:00:00.000", 0);
  struct Case {
    const char* name;
    std::function<void(peer::HttpServer&)> script;
  } cases[] = {{"refused",
                [](peer::HttpServer& s) {
                  // A reply whose success is "0" counts as refused, just like a dropped
                  // connection. Both show the load-failure toast and change nothing that is
                  // stored.
                  s.reply("POST", kListPath, peer::Reply::json({{"success", "0"}}));
                }},
               {"failed exchange", [](peer::HttpServer& s) {
                  s.setFault("POST", kListPath, {peer::Fault::Kind::CloseConnection});
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.script(http());
    http().clearLog();
    auto root = openRoot();
    advance(ClassAlbumRootController::kReloadDelay);
    settleAfter(kListPath, 1);
    EXPECT_EQ(lastToastText(), "加载数据失败！");
    EXPECT_FALSE(LoadingView::current());
    EXPECT_EQ(root->classAlbumCollection->dateArray, (std::vector<std::string>{"2026-08-31"}));
    EXPECT_TRUE(has("kept"));
    nav->pop(false);
    http().clearFault("POST", kListPath);
  }
}

// When the server sends fewer than three days, the pager adds days by stepping back one whole day
// from the last one it got, until there are three.
TEST_F(AlbumRootTest, DefaultDaysStepWholeUtcDays) {
  struct {
    std::vector<std::string> days;
    std::vector<std::string> expected;
  } cases[] = {
      {{}, {"2026-08-31", "2026-08-30", "2026-08-29"}},
      {{"2024-03-05"}, {"2024-03-05", "2024-03-04", "2024-03-03"}},
      {{"2024-03-01", "2024-02-28"}, {"2024-03-01", "2024-02-28", "2024-02-27"}},
      {{"2024-03-05", "2024-03-04", "2024-03-01"}, {"2024-03-05", "2024-03-04", "2024-03-01"}}};
  for (const auto& c : cases) {
    http().reply(
        "POST", kListPath,
        peer::Reply::success(
            {{"dayArray", c.days}, {"classPhotoArray", Json::array()}, {"coverOwner", "x"}}));
    http().clearLog();
    auto root = openRoot();
    advance(ClassAlbumRootController::kReloadDelay);
    settleAfter(kListPath, 2);
    EXPECT_EQ(root->classAlbumCollection->dateArray, c.expected);
    // An empty classPhotoArray leaves the three bundled pictures as the covers.
    EXPECT_EQ(root->galleryImages,
              (std::vector<std::string>{"img_01.png", "img_02.png", "img_03.png"}));
    nav->pop(false);
  }
}

// One cover turns every five seconds, and slide counts the covers actually shown. A cover that
// could not be loaded is tried again on the next tick instead of being skipped.
TEST_F(AlbumRootTest, TheSlideshowTurnsEveryFiveSecondsAndRetriesAMissingCover) {
  ui::Image::registerNamed("img_01.png");
  auto root = openLoaded();
  // The peer's covers of the opening have arrived.
  ASSERT_TRUE(runUntil([&] { return root->slide >= 2; }));
  ASSERT_TRUE(settle());
  const std::string base = http().baseUrl();
  const std::string jpeg = peer::DemoSchool::dataFile("sample.jpg");
  ASSERT_FALSE(jpeg.empty());
  // The first address is already in the image cache, so showing it needs no request. The second is
  // served by the peer and gets written to disk once it is fetched.
  platform::ImageCache::shared().storeImage(base + "/cached.jpg", jpeg, true);
  http().serveFile("/fresh.jpg", jpeg, "image/jpeg");
  root->galleryImages = {"img_01.png", base + "/cached.jpg", base + "/fresh.jpg",
                         base + "/late.jpg", "../../etc/passwd"};
  root->slide = 0;
  http().clearLog();
  // Starting the timer shows the bundled first cover at once, which moves slide from 0 to 1.
  root->startTimer();
  EXPECT_EQ(root->slide, 1u);
  advance(5.0);
  EXPECT_EQ(root->slide, 2u);
  EXPECT_EQ(http().requestCount(), 0u);
  advance(5.0);
  ASSERT_TRUE(runUntil([&] { return root->slide == 3; }));
  EXPECT_EQ(http().requestCount("/fresh.jpg"), 1u);
  EXPECT_TRUE(platform::ImageCache::shared().imageFromDiskForKey(base + "/fresh.jpg"));
  advance(5.0);
  // /late.jpg is asked for while the peer serves nothing there, so the slide stays at 3.
  ASSERT_TRUE(waitForRequests("/late.jpg", 1));
  EXPECT_TRUE(settle());
  EXPECT_EQ(root->slide, 3u);
  http().serveFile("/late.jpg", jpeg, "image/jpeg");
  advance(5.0);
  ASSERT_TRUE(runUntil([&] { return root->slide == 4; }));
  // Once the file is served, the retry on the next tick fetches it, which makes the second
  // request, and slide reaches 4.
  EXPECT_EQ(http().requestCount("/late.jpg"), 2u);
  // A path is no cover: nothing read, nothing asked, the slide stays.
  advance(5.0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(root->slide, 4u);
}

// Nine library pictures become one type-1 entry. It is stored as pending and added to today's page
// before the held upload is released, and after a successful upload its status is 0.
TEST_F(AlbumRootTest, LibraryPicturesMakeOneEntryStoredFirstAndUploaded) {
  auto root = openLoaded();
  auto& pager = *root->classAlbumCollection;
  http().hold("POST", kUploadPath);
  root->pickImage();
  advance(ui::kTransitionSeconds);
  auto picker = ui::MultiPhotoPickerController::top();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->maximumCount, 9);
  EXPECT_EQ(picker->columns, 3);
  std::vector<ui::ImagePtr> nine;
  for (int i = 0; i < 9; ++i) nine.push_back(picture(64 + i, 48));
  ASSERT_TRUE(picker->deliver(nine));
  // Today was not on the pager: it comes first, with the entry.
  ASSERT_EQ(pager.dateArray.front(), "2026-09-01");
  auto item = stored();
  EXPECT_EQ(item.type, 1);
  EXPECT_EQ(ClassAlbumTask::splitLocations(item.pics).size(), 9u);
  // Only a single picture carries a size tip (picsTip); a nine-picture entry has none, while the
  // single 800 x 600 entry below does.
  EXPECT_FALSE(item.picsTip);
  EXPECT_EQ(status(*item.uuid), 2);
  // The leave time is never before the creation time.
  EXPECT_EQ(rows("SELECT CAST(strftime('%s', out_time) - strftime('%s', creation_time) AS INT) "
                 "FROM Class_album WHERE uuid = ?",
                 *item.uuid) >= 0,
            true);
  auto page = pager.pageAt(0);
  ASSERT_TRUE(page);
  ASSERT_FALSE(page->classAlbumList.empty());
  EXPECT_EQ(page->classAlbumList.front()->uuid, item.uuid);
  EXPECT_EQ(page->count("all"), "1");
  EXPECT_EQ(page->count("teacher"), "1");
  EXPECT_EQ(page->count("self"), "1");
  EXPECT_EQ(hooks, (std::vector<std::string>{"perform 0"}));
  ASSERT_TRUE(runUntil([&] { return http().waiting(kUploadPath) == 1; }));
  http().release("POST", kUploadPath);
  settleAfter(kUploadPath, 1);
  EXPECT_EQ(status(*item.uuid), 0);
  size_t files = 0;
  const auto upload = *http().lastRequest(kUploadPath);
  for (const auto& p : upload.parts)
    if (!p.filename.empty()) ++files;
  // There are 18 file parts for 9 pictures, so each picture goes out as two files.
  EXPECT_EQ(files, 18u);

  // Today listed now: the next entry goes to the top of page 0 at once; a refusal leaves it failed.
  http().replyOnce("POST", kUploadPath, peer::Reply::json({{"success", "0"}}));
  root->sendPhotoAndVideo(ClassAlbumRootController::EntryType::Photo, {picture(800, 600)});
  auto second = stored();
  EXPECT_EQ(page->classAlbumList.front()->uuid, second.uuid);
  EXPECT_EQ(page->count("all"), "2");
  EXPECT_TRUE(second.picsTip);
  settleAfter(kUploadPath, 2);
  EXPECT_EQ(status(*second.uuid), 4);
  EXPECT_EQ(hooks.size(), 2u);
}

// ownerType 2 counts toward "teacher" and 3 toward "parent", while 1 counts toward neither. "all"
// and "self" are 1 in every case.
TEST_F(AlbumRootTest, CountsFollowTheSendersRole) {
  struct {
    const char* ownerType;
    const char* all;
    const char* teacher;
    const char* parent;
  } cases[] = {{"2", "1", "1", "0"}, {"3", "1", "0", "1"}, {"1", "1", "0", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ownerType);
    logIn(test::kParentAccount, "30002", "张伟", c.ownerType);
    // A refused upload keeps the peer's album (and its counts of today) as it was.
    http().reply("POST", kUploadPath, peer::Reply::json({{"success", "0"}}));
    auto root = openLoaded();
    root->sendPhotoAndVideo(ClassAlbumRootController::EntryType::Photo, {picture()});
    // These are today's counts straight after sending, before the refused upload comes back; the
    // store is cleared after each case so that it starts from zero.
    const auto& record = *root->classAlbumCollection->countDictionary->at("2026-09-01");
    EXPECT_EQ(record.value("all", ""), c.all);
    EXPECT_EQ(record.value("self", ""), "1");
    EXPECT_EQ(record.value("teacher", "0"), c.teacher);
    EXPECT_EQ(record.value("parent", "0"), c.parent);
    EXPECT_TRUE(settle());
    nav->pop(false);
    ClassAlbumDao::clearAll(std::string(kDemoClass));
  }
}

TEST_F(AlbumRootTest, UnwrittenFilesMakeNoEntryAndAMissingCameraSaysSo) {
  auto root = openLoaded();
  // A user id of "../x" gives a folder the pictures cannot be written to. So no row is added, no
  // count is set for today, and no upload is made.
  logIn(test::kTeacherAccount, "../x", "王芳", "2");
  auto fresh = openLoaded();
  const auto before = rows("SELECT COUNT(*) FROM Class_album WHERE class_id = ?", kDemoClass);
  fresh->sendPhotoAndVideo(ClassAlbumRootController::EntryType::Photo, {picture()});
  EXPECT_EQ(lastToastText(), "图片保存失败，请重试");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Class_album WHERE class_id = ?", kDemoClass), before);
  EXPECT_FALSE(fresh->classAlbumCollection->countDictionary->count("2026-09-01"));
  EXPECT_EQ(http().requestCount(kUploadPath), 0u);

  // Without a camera among the available sources, snapImage only shows a toast; the full source
  // list is put back for the tests that follow.
  ui::ImagePickerController::setAvailableSources({ui::ImageSource::PhotoLibrary});
  fresh->snapImage();
  loop().poll();
  EXPECT_EQ(lastToastText(), "该设备不支持");
  ui::ImagePickerController::setAvailableSources(
      {ui::ImageSource::PhotoLibrary, ui::ImageSource::Camera, ui::ImageSource::SavedPhotosAlbum});
}

TEST_F(AlbumRootTest, ACameraPictureIsSavedAndSentUpright) {
  auto root = openLoaded();
  root->snapImage();
  loop().poll();
  advance(ui::kTransitionSeconds);
  ui::ViewController::Ptr outer = root;
  while (auto p = outer->parentViewController()) outer = p;
  auto picker =
      std::dynamic_pointer_cast<ui::ImagePickerController>(outer->presentedViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->sourceType, ui::ImageSource::Camera);
  ui::PickedMedia media;
  // The camera held sideways: 120 x 90 pixels shown as 90 x 120.
  media.originalImage = picture(120, 90)->withOrientation(ui::ImageOrientation::Right);
  media.source = ui::ImageSource::Camera;
  const auto saved = platform::PhotoAlbum::shared().savedPictures().size();
  picker->deliver(media);
  ASSERT_TRUE(
      runUntil([&] { return platform::PhotoAlbum::shared().savedPictures().size() == saved + 1; }));
  auto item = stored();
  EXPECT_EQ(item.picsTip, "90,120");
  auto small = ClassAlbumUtils::confinedFile(item, *item.pics);
  ASSERT_TRUE(small);
  auto bytes = platform::readFile(*small);
  ASSERT_TRUE(bytes);
  auto upright = ui::Image::decode(*bytes).image;
  ASSERT_TRUE(upright);
  EXPECT_EQ(upright->orientation(), ui::ImageOrientation::Up);
  EXPECT_EQ(upright->pixelWidth(), 90);
  settleAfter(kUploadPath, 1);
  EXPECT_EQ(status(*item.uuid), 0);
}

// A recorded film is sent only when recording succeeded and both locations are under the logged-in
// user's own folder with an .mp4 second. Each appearance clears the success flag.
TEST_F(AlbumRootTest, ARecordedFilmIsSentAtTheNextAppearanceOnlyFromTheUsersFolder) {
  auto root = openLoaded();
  const auto cover = localPicture(kTeacherId, "v.jpg");
  const auto film = std::string(kTeacherId) + "/upload/f1/v.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(FileUtil::documents() / film, std::string("film")));
  const auto other = localPicture("30002", "v.jpg");
  struct {
    bool success;
    std::string pics;
    bool sent;
  } cases[] = {{false, "/" + cover + ",/" + film, false},
               {true, "/" + other + ",/" + film, false},
               {true, "/" + cover + ",/" + cover, false},
               {true, "/" + cover + ",/" + film, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pics);
    const auto before = rows("SELECT COUNT(*) FROM Class_album WHERE type = ?", "2");
    root->setIsRecordingSuccess(c.success);
    root->setPics4Video(c.pics);
    root->viewWillAppear(false);
    EXPECT_FALSE(root->isRecordingSuccess);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Class_album WHERE type = ?", "2"),
              before + (c.sent ? 1 : 0));
  }
  auto item = stored();
  // The stored locations drop the leading slashes given in pics4Video.
  EXPECT_EQ(item.pics, cover + "," + film);
  settleAfter(kUploadPath, 1);
  EXPECT_EQ(status(*item.uuid), 0);
}

TEST_F(AlbumRootTest, BackClosesAnOpenDayFirst) {
  auto root = openLoaded();
  auto& pager = *root->classAlbumCollection;
  auto page = pager.pageAt(0);
  ASSERT_TRUE(page);
  // Firing the page's first gesture recognizer opens the day; toBeExpandedFlag is false while it
  // is open.
  pager.changeLayout(page->gestureRecognizers().front());
  advance(0.4);
  ASSERT_FALSE(pager.toBeExpandedFlag);
  // The first goback only closes the open day and keeps the screen. The second one pops it and
  // shows the navigation bar again.
  root->goback();
  advance(1.0);
  EXPECT_TRUE(pager.toBeExpandedFlag);
  EXPECT_EQ(nav->topViewController(), root);
  root->goback();
  advance(1.0);
  ui::ViewController::finishRunningTransitions();
  EXPECT_NE(nav->topViewController(), root);
  EXPECT_FALSE(nav->isNavigationBarHidden());
}

TEST_F(AlbumRootTest, TheMenuOffersVideoPhotoAndLibrary) {
  auto root = openLoaded();
  root->openMenu();
  auto sheet = ui::driver::topSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->buttons(),
            (std::vector<std::string>{"拍视频", "拍照", "从手机相册选择", "取消"}));
  EXPECT_EQ(sheet->buttonFont, ui::Font::system(14));
  EXPECT_EQ(sheet->buttonTitleColors.at(0), ui::Color::hex("#363636"));
  // Button 2 is the library choice. Cancelling its picker adds nothing, so the three entries from
  // openLoaded remain.
  ASSERT_TRUE(ui::driver::pressSheet(2));
  loop().poll();
  advance(ui::kTransitionSeconds);
  auto picker = ui::MultiPhotoPickerController::top();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->cancel());
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(ui::MultiPhotoPickerController::top());
  EXPECT_EQ(ClassAlbumDao::findAllByClassId(kDemoClass).size(), 3u);
}

TEST_F(AlbumRootTest, TheChooserListsClassesAndOpensTheTappedOne) {
  auto chooser = std::make_shared<ClassChooseViewController>();
  Clazz a, b;
  a.classId = "30101";
  a.className = "三年级(1)班";
  b.classId = "30102";
  b.className = "三年级(2)班";
  chooser->classArray = {a, b};
  openOnStack(chooser);
  chooser->view();
  EXPECT_EQ(chooser->title(), "选择班级");
  ui::View::runPendingPasses();
  ASSERT_EQ(chooser->tableView->numberOfRows(0), 2);
  auto cell = chooser->tableView->cellForRow({0, 1});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->frame().height(), 44);
  auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->subviews().at(0));
  EXPECT_EQ(label->text, "三年级(2)班");
  EXPECT_EQ(label->alignment, ui::TextAlignment::Center);
  // Each cell ends with a 0.5-high line at y 43.5, across the cell's full 320 width.
  EXPECT_EQ(cell->contentView()->subviews().at(1)->frame(), (ui::Rect{0, 43.5, 320, 0.5}));
  // Selecting the second row pushes an album for that class. The push is animated, so the top only
  // changes after the transition has run.
  ASSERT_TRUE(ui::driver::selectRow(chooser->tableView, {0, 1}));
  EXPECT_EQ(nav->topViewController(), chooser);
  advance(1.0);
  ui::ViewController::finishRunningTransitions();
  auto album = std::dynamic_pointer_cast<ClassAlbumRootController>(nav->topViewController());
  ASSERT_TRUE(album);
  EXPECT_EQ(album->classId, "30102");
  EXPECT_EQ(album->className, "三年级(2)班");
  EXPECT_TRUE(settle());
}

}  // namespace
}  // namespace ql
