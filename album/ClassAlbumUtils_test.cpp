#include "album/ClassAlbumUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "album/AlbumFixture.h"
#include "album/ClassAlbumTask.h"
#include "foundation/ServerReply.h"
#include "media/ImageUtil.h"
#include "platform/sandbox/Sandbox.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using Status = ClassAlbumUtils::Photos::Status;
using Strings = std::vector<std::string>;
using test::kDemoClass;
using test::kTeacherId;

ui::ImagePtr gradientPicture(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = 90;
      p[3] = 255;
    }
  }
  return ui::Image::fromPixels(w, h, std::move(px));
}

Strings split(const std::string& text) {
  Strings out;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

std::string bigOf(const std::string& small) {
  return small.substr(0, small.size() - std::string("_small.jpg").size()) + ".jpg";
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string fileBytes(const std::string& relative) {
  return platform::readFile(FileUtil::documents() / relative).value_or("");
}

class ClassAlbumUtilsTest : public test::AlbumFixture {
 protected:
  // The entry record of a new photo or video entry of the logged-in teacher.
  static ClassAlbumItem entry(const std::string& uuid, int type, const std::string& pics) {
    ClassAlbumItem item;
    item.uuid = uuid;
    item.classId = kDemoClass;
    item.userId = kTeacherId;
    item.type = type;
    item.pics = pics;
    return item;
  }
  static void write(const std::string& relative, const std::string& bytes) {
    fs::create_directories((FileUtil::documents() / relative).parent_path());
    platform::writeFileAtomically(FileUtil::documents() / relative, bytes);
  }
  test::Outcome upload(const ClassAlbumItem& item) {
    test::Outcome o;
    ClassAlbumUtils::uploadClassAlbumFiles(item, into(o));
    settle(o);
    return o;
  }
  // The file parts of the last upload: (file name, content).
  std::vector<std::pair<std::string, std::string>> sentFiles() {
    std::vector<std::pair<std::string, std::string>> out;
    auto r = http().lastRequest(ClassAlbumTask::kUploadPath);
    if (!r) return out;
    for (const auto& p : r->parts) {
      if (p.filename.empty()) continue;
      EXPECT_EQ(p.name, "fileItems");
      EXPECT_EQ(p.contentType, "image/jpeg");
      out.emplace_back(p.filename, p.content);
    }
    return out;
  }
  // What the upload sends for a picture file: the decoded file encoded again at 0.5.
  static std::string reencoded(const std::string& relative) {
    return *ui::Image::decode(fileBytes(relative)).image->jpegData(0.5);
  }
};

TEST_F(ClassAlbumUtilsTest, PhotoFilesFollowTheSizeRules) {
  struct Size {
    int w, h;
  };
  struct Case {
    const char* name;
    std::vector<Size> pictures;
    std::vector<Size> bigs, smalls;
    std::optional<std::string> tip;
  };
  const Case cases[] = {
      // Just over the big picture's 852 wide, so both sizes shrink it.
      {"large portrait", {{900, 1200}}, {{852, 1136}}, {{480, 640}}, "480,640"},
      {"very tall", {{300, 1200}}, {{300, 1200}}, {{160, 480}}, "160,480"},
      {"very wide", {{1200, 300}}, {{852, 213}}, {{480, 160}}, "480,160"},
      {"inside the box", {{400, 300}}, {{400, 300}}, {{400, 300}}, "400,300"},
      {"two",
       {{900, 1200}, {400, 300}},
       {{852, 1136}, {400, 300}},
       {{160, 160}, {160, 160}},
       std::nullopt},
  };
  const std::regex shape("20001/upload/[0-9a-f]{32}(/[0-9a-f]{32})*/[0-9a-f]{32}_small\\.jpg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(FileUtil::documents() / kTeacherId);
    std::vector<ui::ImagePtr> images;
    for (auto s : c.pictures) images.push_back(gradientPicture(s.w, s.h));
    auto out = ClassAlbumUtils::getClassAlbumPhotos(kTeacherId, images);
    ASSERT_EQ(out.status, Status::Written);
    EXPECT_EQ(out.picsTip, c.tip);
    Strings smalls = split(out.pics);
    ASSERT_EQ(smalls.size(), images.size());
    for (size_t i = 0; i < smalls.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(std::regex_match(smalls[i], shape)) << smalls[i];
      auto small = ui::Image::decode(fileBytes(smalls[i])).image;
      auto big = ui::Image::decode(fileBytes(bigOf(smalls[i]))).image;
      ASSERT_TRUE(small && big);
      EXPECT_EQ(big->pixelWidth(), c.bigs[i].w);
      EXPECT_EQ(big->pixelHeight(), c.bigs[i].h);
      EXPECT_EQ(small->pixelWidth(), c.smalls[i].w);
      EXPECT_EQ(small->pixelHeight(), c.smalls[i].h);
      // The qualities: the same rasters through the same encoder give the same bytes.
      EXPECT_EQ(fileBytes(bigOf(smalls[i])), *ImageUtil::compress(images[i], 852)->jpegData(0.3));
      auto expectedSmall = images.size() == 1 ? ImageUtil::compress(images[i], 480, 480)
                                              : ImageUtil::cutImage(images[i], 160);
      EXPECT_EQ(fileBytes(smalls[i]), *expectedSmall->jpegData(0.6));
    }
    if (smalls.size() == 2) {
      // Each further picture's folder lies inside the previous one's.
      EXPECT_EQ(folderOf(folderOf(smalls[1])), folderOf(smalls[0]));
    }
  }

  fs::remove_all(FileUtil::documents() / kTeacherId);
  auto none = ClassAlbumUtils::getClassAlbumPhotos(kTeacherId, {});
  EXPECT_EQ(none.status, Status::NoPictures);
  EXPECT_EQ(none.pics, "");
  EXPECT_FALSE(fs::exists(FileUtil::documents() / kTeacherId));
  EXPECT_TRUE(ClassAlbumUtils::getClassAlbumVideo(Json(), "file:///x.mov").empty());
}

TEST_F(ClassAlbumUtilsTest, AFailedWriteLeavesNothingBehind) {
  // A picture without pixels cannot be encoded: the second of two fails after the first was
  // written into the folder the second one's lies in.
  ui::Image::registerNamed("album-test-no-pixels", {20, 20});
  auto out = ClassAlbumUtils::getClassAlbumPhotos(
      kTeacherId, {gradientPicture(200, 100), ui::Image::named("album-test-no-pixels")});
  EXPECT_EQ(out.status, Status::Failed);
  EXPECT_EQ(out.pics, "");
  const fs::path upload = FileUtil::documents() / kTeacherId / "upload";
  EXPECT_TRUE(fs::is_directory(upload));
  EXPECT_TRUE(fs::is_empty(upload));

  // A user id that is not one plain name writes nowhere.
  const auto before = std::distance(fs::directory_iterator(FileUtil::documents()), {});
  for (const char* user : {"", "..", "../x", "a/b"}) {
    SCOPED_TRACE(user);
    EXPECT_EQ(ClassAlbumUtils::getClassAlbumPhotos(user, {gradientPicture(10, 10)}).status,
              Status::Failed);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(FileUtil::documents()), {}), before);
}

TEST_F(ClassAlbumUtilsTest, APhotoEntrySendsEachSmallPictureThenItsBigOne) {
  auto photos = ClassAlbumUtils::getClassAlbumPhotos(
      kTeacherId, {gradientPicture(1000, 700), gradientPicture(300, 200)});
  ASSERT_EQ(photos.status, Status::Written);
  const Strings smalls = split(photos.pics);
  auto item = entry("e0000000000000000000000000000001", 1, photos.pics);
  auto o = upload(item);
  EXPECT_TRUE(o.ok);
  EXPECT_TRUE(ServerReply::accepted(o.ok, o.reply));
  auto sent = sentFiles();
  ASSERT_EQ(sent.size(), 4u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(sent[2 * i].first, nameOf(smalls[i]));
    EXPECT_EQ(sent[2 * i].second, reencoded(smalls[i]));
    EXPECT_EQ(sent[2 * i + 1].first, nameOf(bigOf(smalls[i])));
    EXPECT_EQ(sent[2 * i + 1].second, reencoded(bigOf(smalls[i])));
  }
  auto r = http().lastRequest(ClassAlbumTask::kUploadPath);
  EXPECT_EQ(r->param("uuid"), item.uuid);
  EXPECT_EQ(r->param("type"), "1");
  EXPECT_EQ(r->param("picTip"), "(null)");
  EXPECT_FALSE(ClassAlbumUtils::isUploading(*item.uuid));

  // The server lists it back under today, with the files in the order they were sent.
  test::Outcome listed;
  std::make_shared<ClassAlbumTask>()->classAlbumList(kDemoClass, "2026-09-01 23:59:59", "true", 10,
                                                     into(listed));
  settle(listed);
  const Json& today = (*listed.reply)["classPhotoArray"][0];
  EXPECT_EQ(today["day"], "2026-09-01");
  EXPECT_EQ(today["photo"][0]["id"], *item.uuid);
  EXPECT_EQ(today["photo"][0]["content"],
            sent[0].first + "," + sent[1].first + "," + sent[2].first + "," + sent[3].first);

  // A missing big picture is left out and the rest goes.
  fs::remove(FileUtil::documents() / bigOf(smalls[1]));
  upload(entry("e0000000000000000000000000000002", 1, photos.pics));
  sent = sentFiles();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].first, nameOf(smalls[1]));
}

TEST_F(ClassAlbumUtilsTest, AVideoEntrySendsItsCoverAsAPictureAndTheFilmUnchanged) {
  const std::string film = peer::DemoSchool::dataFile("sample.mp4");
  ASSERT_FALSE(film.empty());
  write("20001/upload/r1.jpg", *gradientPicture(64, 48)->jpegData(0.9));
  write("20001/upload/r1.mp4", film);
  // The recorder writes its paths with a leading "/", relative to the documents folder.
  auto o = upload(
      entry("v0000000000000000000000000000001", 2, "/20001/upload/r1.jpg,/20001/upload/r1.mp4"));
  EXPECT_TRUE(o.ok);
  auto sent = sentFiles();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, "r1.jpg");
  EXPECT_EQ(sent[0].second, reencoded("20001/upload/r1.jpg"));
  EXPECT_EQ(sent[1].first, "r1.mp4");
  EXPECT_EQ(sent[1].second, film);
  EXPECT_EQ(http().lastRequest()->param("type"), "2");
}

TEST_F(ClassAlbumUtilsTest, OnlyFilesInTheUsersOwnUploadFolderAreRead) {
  const std::string jpeg = *gradientPicture(32, 32)->jpegData(0.9);
  write("20001/upload/a_small.jpg", jpeg);
  write("30002/upload/x_small.jpg", jpeg);
  write("secret_small.jpg", jpeg);
  fs::create_symlink(FileUtil::documents() / "secret_small.jpg",
                     FileUtil::documents() / "20001/upload/link_small.jpg");
  const char* refused[] = {
      "20001/upload/../upload/a_small.jpg",  // a ".." component, though it leads back inside
      "20001//upload/a_small.jpg",           // an empty component
      "//20001/upload/a_small.jpg",
      "30002/upload/x_small.jpg",  // another user's folder
      "secret_small.jpg",          // beside the user record
      "http://127.0.0.1/20001/upload/a_small.jpg",
      "20001/upload/link_small.jpg",  // a link out of the folder
      "20001/upload",
      "20001/upload/missing_small.jpg",
      "",
  };
  for (const char* pics : refused) {
    SCOPED_TRACE(pics);
    test::Outcome o;
    ClassAlbumUtils::uploadClassAlbumFiles(entry("r0000000000000000000000000000001", 1, pics),
                                           into(o));
    EXPECT_EQ(o.calls, 1);  // at once
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.reply);
  }
  // Nothing to send without a class either: an absent or a blank class id.
  for (std::optional<std::string> classId : {std::optional<std::string>(), {""}, {"  "}}) {
    SCOPED_TRACE(classId.value_or("(absent)"));
    auto noClass = entry("r0000000000000000000000000000002", 1, "20001/upload/a_small.jpg");
    noClass.classId = classId;
    test::Outcome o;
    ClassAlbumUtils::uploadClassAlbumFiles(noClass, into(o));
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.reply);
  }
  EXPECT_TRUE(settle());
  EXPECT_EQ(http().requestCount(), 0u);

  // Mixed with a good path, only the good file goes.
  upload(entry("r0000000000000000000000000000003", 1,
               "30002/upload/x_small.jpg,20001/upload/a_small.jpg,secret_small.jpg"));
  auto sent = sentFiles();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "a_small.jpg");
}

// A second call for an entry in flight sends nothing; it hears the running upload's result
// when that ends, as the first caller does, each exactly once.
TEST_F(ClassAlbumUtilsTest, ASecondUploadOfAnEntryInFlightSendsNothingAndHearsTheRunningOne) {
  auto photos = ClassAlbumUtils::getClassAlbumPhotos(kTeacherId, {gradientPicture(100, 100)});
  auto item = entry("f0000000000000000000000000000001", 1, photos.pics);
  item.picsTip = photos.picsTip;
  test::Outcome first, second, third;
  ClassAlbumUtils::uploadClassAlbumFiles(item, into(first));
  EXPECT_TRUE(ClassAlbumUtils::isUploading(*item.uuid));
  ClassAlbumUtils::uploadClassAlbumFiles(item, into(second));
  ClassAlbumUtils::uploadClassAlbumFiles(item, into(third));
  EXPECT_EQ(second.calls, 0);  // not before the running upload ends
  settle(first);
  EXPECT_TRUE(runUntil([&] { return third.calls > 0; }));
  loop().poll();
  for (const auto* o : {&first, &second, &third}) {
    EXPECT_EQ(o->calls, 1);
    EXPECT_TRUE(o->ok);
    ASSERT_TRUE(o->reply);
    EXPECT_EQ(*o->reply, *first.reply);
  }
  EXPECT_TRUE(ServerReply::accepted(second.ok, second.reply));
  EXPECT_EQ(http().requestCount(ClassAlbumTask::kUploadPath), 1u);
  EXPECT_EQ(http().lastRequest()->param("picTip"), "100,100");
  EXPECT_FALSE(ClassAlbumUtils::isUploading(*item.uuid));

  // A failed exchange reaches the waiting caller as well.
  peer::Fault broken;
  broken.kind = peer::Fault::Kind::Status500;
  http().setFault("POST", ClassAlbumTask::kUploadPath, broken, 1);
  test::Outcome failing, waiting;
  ClassAlbumUtils::uploadClassAlbumFiles(item, into(failing));
  ClassAlbumUtils::uploadClassAlbumFiles(item, into(waiting));
  settle(failing);
  EXPECT_TRUE(runUntil([&] { return waiting.calls > 0; }));
  loop().poll();
  EXPECT_EQ(failing.calls, 1);
  EXPECT_EQ(waiting.calls, 1);
  EXPECT_FALSE(waiting.ok);
  EXPECT_EQ(waiting.reply, failing.reply);
  EXPECT_EQ(http().requestCount(ClassAlbumTask::kUploadPath), 2u);

  // A refused answer reaches the completion unchanged; the caller decides the status.
  peer::Fault refused;
  refused.success = peer::Fault::Success::Text0;
  http().setFault("POST", ClassAlbumTask::kUploadPath, refused, 1);
  auto o = upload(item);
  EXPECT_FALSE(o.ok);
  ASSERT_TRUE(o.reply);
  EXPECT_EQ((*o.reply)["success"], "0");
}

}  // namespace
}  // namespace ql
