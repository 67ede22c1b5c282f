/*
 * Gives the day-page tests ready-made entries, praises, comments and local JPEGs, then builds a
 * page with openPage and reads its cells through rowCell. SetUp fixes the device size, time zone
 * and network before logging in. TearDown removes the page from the window and drops the read-only
 * store connection before the base teardown. peek and rows check what the app wrote to the store
 * without going through its own objects.
 */
#pragma once
// Test fixture of the day page and its entry cells: the app's key window with the local peer,
// the store file (read back through a second connection), a demo-school user logged in, a
// 320 x 568 screen in Beijing time, and a day page built as the pager builds it.
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "album/AlbumFixture.h"
#include "album/ClassAlbumCollectionCell.h"
#include "album/ClassAlbumTask.h"
#include "album/PhotoCell.h"
#include "foundation/DateUtils.h"
#include "foundation/FileUtil.h"
#include "foundation/NetworkState.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Image.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "store/ClassAlbumDao.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"

namespace ql::test {

// Ids of two entries of the demo class's album.
inline constexpr const char* kE01 = "d0a1b2c3d4e5f60718293a4b5c6d7e01";
inline constexpr const char* kE02 = "d0a1b2c3d4e5f60718293a4b5c6d7e02";

class AlbumDayFixture : public PeerScreenFixture {
 protected:
  using Entry = std::shared_ptr<ClassAlbumItem>;

  void SetUp() override {
    PeerScreenFixture::SetUp();
    auto& device = platform::Device::current();
    device.screenWidth = 320;
    device.screenHeight = 568;
    device.timeZone = "Asia/Shanghai";
    NetworkState::setNetworkEnabled(true);
    // Logged in as the demo class's teacher with ownerType "2".
    logIn(kTeacherAccount, kTeacherId, "王芳", "2");
  }
  void TearDown() override {
    // The page is taken out of the key window, so the next test starts with none.
    if (page_) page_->removeFromSuperview();
    page_.reset();
    // The read-only connection is dropped along with the page, so each test opens its own.
    peek_.reset();
    NetworkState::setNetworkEnabled(true);
    PeerScreenFixture::TearDown();
  }

  static void logIn(const std::string& accountId, const std::string& userId,
                    const std::string& name, const std::string& ownerType) {
    logInToDemoClass(accountId, userId, name, ownerType);
  }

  // An entry of the demo class on 2026-08-31.
  static Entry entry(const std::string& uuid, const std::string& userId, int type,
                     std::optional<std::string> pics, std::optional<std::string> tip = "320,240",
                     const std::string& time = "2026-08-31 10:00:00.000") {
    auto e = std::make_shared<ClassAlbumItem>();
    e->uuid = uuid;
    e->userId = userId;
    // Entries by the teacher id get ownerType 2 and the teacher's name; any other user id gets
    // ownerType 3.
    e->userName = userId == kTeacherId ? "王芳" : "张伟";
    e->classId = kDemoClass;
    e->type = type;
    e->ownerType = userId == kTeacherId ? 2 : 3;
    e->pics = std::move(pics);
    e->picsTip = std::move(tip);
    // Times are parsed as UTC in ClassAlbumTask's format.
    e->creationTime = DateUtils::string2DateUTC(time, ClassAlbumTask::kTimeFormat);
    return e;
  }
  static PraiseItem praise(const std::string& userId, const std::string& name,
                           const std::string& time = "2026-08-31 11:00:00.000") {
    PraiseItem p;
    p.replyUserId = userId;
    p.replyUserName = name;
    p.creationTime = DateUtils::string2DateUTC(time, ClassAlbumTask::kTimeFormat);
    return p;
  }
  static CommentItem comment(const std::string& userId, const std::string& name,
                             const std::string& words, const std::string& time) {
    CommentItem c;
    // The uuid is derived from the time, so two comments with the same time share one uuid.
    c.uuid = "c-" + time;
    c.replyUserId = userId;
    c.replyUserName = name;
    c.words = words;
    c.creationTime = DateUtils::string2DateUTC(time, ClassAlbumTask::kTimeFormat);
    return c;
  }

  // A real JPEG at "<userId>/upload/<name>" below the documents folder; its stored location.
  static std::string localPicture(const std::string& userId, const std::string& name) {
    std::vector<uint8_t> px(16 * 12 * 4, 200);
    // A 16 × 12 picture with the value 200 in every channel, encoded at quality 0.8.
    auto jpeg = ui::Image::fromPixels(16, 12, std::move(px))->jpegData(0.8);
    // The returned location is relative to the documents folder and includes an "f1" folder.
    const std::string location = userId + "/upload/f1/" + name;
    EXPECT_TRUE(platform::writeFileAtomically(FileUtil::documents() / location, *jpeg));
    return location;
  }

  // A day page set up as the pager sets one, shown in the key window.
  std::shared_ptr<ClassAlbumCollectionCell> openPage(
      std::vector<Entry> list, bool fullScreen = true,
      std::optional<std::string> day = std::string("2026-08-31"),
      Json counts = {{"all", "3"}, {"teacher", "1"}, {"parent", "2"}, {"self", "1"}}) {
    // Only one page is in the window at a time.
    if (page_) page_->removeFromSuperview();
    page_ = ClassAlbumCollectionCell::make({0, 0, 320, 568});
    // The counts, day, class and full-screen flag are set before resetCell and the two init calls
    // run.
    page_->dictionary4Num = std::make_shared<Json>(std::move(counts));
    page_->dayStr = std::move(day);
    page_->classId = kDemoClass;
    page_->isFullScreen = fullScreen;
    page_->resetCell();
    page_->initNavigationBar();
    page_->initTopView();
    page_->classAlbumList = std::move(list);
    page_->classAlbumTable->reloadData();
    ui::Window::keyWindow()->addSubview(page_);
    // Layout passes run before returning, so cells exist for rowCell.
    ui::View::runPendingPasses();
    return page_;
  }
  std::shared_ptr<PhotoCell> rowCell(int row) {
    ui::View::runPendingPasses();
    return std::dynamic_pointer_cast<PhotoCell>(page_->classAlbumTable->cellForRow({0, row}));
  }

  SQLite::Database& peek() {
    if (!peek_) {
      // A second, read-only connection on the store's file, opened at first use.
      peek_ = std::make_unique<SQLite::Database>(ObjectStore::shared().path().string(),
                                                 SQLite::OPEN_READONLY);
    }
    return *peek_;
  }
  int rows(const std::string& sql, const std::string& value) {
    SQLite::Statement q(peek(), sql);
    q.bind(1, value);
    // Binds the value to parameter 1 and returns the first column of the first row as an int, or
    // -1 when the query gives no row.
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
  }

  std::shared_ptr<ClassAlbumCollectionCell> page_;

 private:
  std::unique_ptr<SQLite::Database> peek_;
};

}  // namespace ql::test
