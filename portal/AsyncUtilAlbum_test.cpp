/*
 * Tests job 0, the album re-upload, against a scripted peer that accepts every upload except the
 * one whose uuid sits in `refused`. Each test writes picture and film files under the documents
 * folder, adds album rows with a status and an age, runs the job, and then reads back each row's
 * status and the files each upload request carried. Holding the upload route lets a test look at
 * the rows while requests are still in flight.
 */
#include <filesystem>

#include "album/ClassAlbumTask.h"
#include "album/ClassAlbumUtils.h"
#include "foundation/FileUtil.h"
#include "platform/Json.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Image.h"
#include "portal/AsyncUtil.h"
#include "portal/PortalFixture.h"
#include "store/ClassAlbumDao.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using peer::Reply;

constexpr const char* kUpload = ClassAlbumTask::kUploadPath;
const std::string kMe = "20001";

class AsyncUtilAlbumTest : public test::PortalFixture {
 protected:
  // Logs in with account id `kMe`, so the user's own folder is documents/20001. The upload route
  // answers each request by its uuid parameter.
  void SetUp() override {
    PortalFixture::SetUp();
    logIn(peer::kWangId, kMe);
    // Accepts every entry but the one named refused.
    http().route("POST", kUpload, [this](const peer::Request& r) {
      return r.param("uuid") == refused ? Reply::failure("上传失败") : Reply::success();
    });
  }
  static std::string jpeg() {
    std::vector<uint8_t> px(16 * 16 * 4, 200);
    return *ui::Image::fromPixels(16, 16, std::move(px))->jpegData(0.9);
  }
  static void write(const std::string& relative, const std::string& bytes) {
    fs::create_directories((FileUtil::documents() / relative).parent_path());
    platform::writeFileAtomically(FileUtil::documents() / relative, bytes);
  }
  // Adds a row created `minutesAgo` before the loop's clock. The stuck-entry test varies only this
  // age and the status.
  static void add(const std::string& uuid, int type, const std::string& pics, int status,
                  int minutesAgo) {
    ClassAlbumItem item;
    item.uuid = uuid;
    item.userId = kMe;
    item.classId = "30101";
    item.type = type;
    item.pics = pics;
    item.status = status;
    item.creationTime = platform::MainLoop::main().now() - std::chrono::minutes(minutesAgo);
    ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(item));
  }
  // Reads the status column of the one row with that uuid.
  int64_t status(const std::string& uuid) {
    return fileCount("SELECT \"status\" FROM \"Class_album\" WHERE \"uuid\" = '" + uuid + "'");
  }
  // The files of the upload of `uuid`: name and bytes, in order.
  std::vector<std::pair<std::string, std::string>> filesOf(const std::string& uuid) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : http().requestsTo(kUpload)) {
      if (r.param("uuid") != uuid) continue;
      for (const auto& p : r.parts) {
        // Only parts with a file name count. The upload's other form fields are skipped.
        if (!p.filename.empty()) out.emplace_back(p.filename, p.content);
      }
    }
    return out;
  }
  std::optional<std::string> refused;
};

// Two failed rows. The photo names two small pictures, and only the first has its big picture
// beside it. The video names a cover and a film.
TEST_F(AsyncUtilAlbumTest, FailedEntriesGoAtOnceAndEachTakesItsOwnReply) {
  const std::string film =
      "\x00\x00\x00\x18"
      "ftypmp42 film bytes";
  write("20001/upload/p1/a_small.jpg", jpeg());
  write("20001/upload/p1/a.jpg", jpeg());
  write("20001/upload/p1/p2/b_small.jpg", jpeg());  // its big picture is missing
  write("20001/upload/v1/c.jpg", jpeg());
  write("20001/upload/v1/c.mp4", film);
  add("photo", 1, "20001/upload/p1/a_small.jpg,20001/upload/p1/p2/b_small.jpg",
      ClassAlbumItem::kFailed, 5);
  add("video", 2, "20001/upload/v1/c.jpg,20001/upload/v1/c.mp4", ClassAlbumItem::kFailed, 3);
  refused = "video";

  // Holding the route keeps both requests waiting, so the rows can be seen in their uploading
  // state before any reply arrives.
  http().hold("POST", kUpload);
  AsyncUtil::sharedInstance().perform(AsyncUtil::kAlbumUpload);
  ASSERT_TRUE(runUntil([&] { return http().waiting(kUpload) == 2; }));
  EXPECT_EQ(status("photo"), ClassAlbumItem::kUploading);
  EXPECT_EQ(status("video"), ClassAlbumItem::kUploading);
  http().release("POST", kUpload);
  ASSERT_TRUE(runUntil([&] { return http().requestCount(kUpload) == 2; }));
  settle();
  EXPECT_EQ(status("photo"), ClassAlbumItem::kOnServer);
  // The refusal for "video" sends only that row back to failed. The photo's acceptance is not
  // shared with it.
  EXPECT_EQ(status("video"), ClassAlbumItem::kFailed);

  auto photo = filesOf("photo");
  // Three files: the first small picture followed by its big one, then the second small picture
  // alone, because its big one is missing.
  ASSERT_EQ(photo.size(), 3u);
  EXPECT_EQ(photo[0].first, "a_small.jpg");
  EXPECT_EQ(photo[1].first, "a.jpg");
  EXPECT_EQ(photo[2].first, "b_small.jpg");
  for (const auto& [name, bytes] : photo) EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << name;
  auto video = filesOf("video");
  ASSERT_EQ(video.size(), 2u);
  EXPECT_EQ(video[0].first, "c.jpg");
  EXPECT_EQ(video[1].first, "c.mp4");
  // The film goes byte for byte as written.
  EXPECT_EQ(video[1].second, film);
}

TEST_F(AsyncUtilAlbumTest, PathsOutsideTheUsersFolderReadNothing) {
  write("20001/upload/ok_small.jpg", jpeg());
  write("30002/upload/x_small.jpg", jpeg());
  write("lb_user_small.jpg", jpeg());
  // Each path leaves documents/20001: one climbs out with "..", one is absolute at the documents
  // root, and one names another user's folder. Every target file exists on disk.
  const std::vector<std::string> paths = {"20001/upload/../../30002/upload/x_small.jpg",
                                          (FileUtil::documents() / "lb_user_small.jpg").string(),
                                          "30002/upload/x_small.jpg"};
  const int n = static_cast<int>(paths.size());
  // The index gives each row its own uuid and age.
  for (int i = 0; i < n; ++i) add("bad" + std::to_string(i), 1, paths[i], 4, i);
  ASSERT_TRUE(runJob(AsyncUtil::kAlbumUpload));
  // No request at all: each row fails before anything is read, and every row ends failed.
  EXPECT_EQ(http().requestCount(kUpload), 0u);
  for (int i = 0; i < n; ++i) EXPECT_EQ(status("bad" + std::to_string(i)), ClassAlbumItem::kFailed);
}

TEST_F(AsyncUtilAlbumTest, StuckEntriesAreRetriedButNeverTwiceAtOnce) {
  write("20001/upload/s_small.jpg", jpeg());
  write("20001/upload/s.jpg", jpeg());
  // An uploading row an hour old, next to one just created and marked uploading again.
  add("stuck", 1, "20001/upload/s_small.jpg", ClassAlbumItem::kUploading, 60);
  add("fresh", 1, "20001/upload/s_small.jpg", ClassAlbumItem::kUploading, 0);
  ASSERT_TRUE(ClassAlbumDao::updateStatus(kMe, "fresh", ClassAlbumItem::kUploading));

  // Only the entry past its out time goes; the one just marked waits.
  http().hold("POST", kUpload);
  AsyncUtil::sharedInstance().perform(AsyncUtil::kAlbumUpload);
  ASSERT_TRUE(runUntil([&] { return http().waiting(kUpload) == 1; }));
  EXPECT_EQ(filesOf("fresh").size(), 0u);

  // Past every out time while the first upload still travels: "fresh" goes, "stuck" not again.
  advance(181);
  AsyncUtil::sharedInstance().perform(AsyncUtil::kAlbumUpload);
  ASSERT_TRUE(runUntil([&] { return http().waiting(kUpload) == 2; }));
  http().release("POST", kUpload);
  ASSERT_TRUE(runUntil([&] { return http().requestCount(kUpload) == 2; }));
  settle();
  // Each upload carries a small picture and its big one, and each row was sent once.
  EXPECT_EQ(filesOf("stuck").size(), 2u);
  EXPECT_EQ(filesOf("fresh").size(), 2u);
  EXPECT_EQ(status("stuck"), ClassAlbumItem::kOnServer);
  EXPECT_EQ(status("fresh"), ClassAlbumItem::kOnServer);
}

}  // namespace
}  // namespace ql
