/*
 * Tests the uploader on a peer fixture with a recording HTTP peer and a manual clock that starts
 * at 08:00 in Beijing. The completions are captured with test::Recorded. The tests cover several
 * things: the stored storage config, where the passcode goes to the keychain; save keys that
 * follow the local hour; the multipart parts sent to the server; and refusal of paths outside the
 * documents folder. The last test covers the two-size cloud upload. cloudOn installs a factory
 * that hands the same recording client to every new uploader, and TearDown removes it so that
 * later tests get real clients.
 */
#include "foundation/FileUpload.h"

#include <gtest/gtest.h>

#include <regex>

#include "foundation/FileUtil.h"
#include "platform/keychain/Keychain.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/settings/Settings.h"
#include "testing/Completion.h"
#include "testing/PeerFixture.h"

namespace ql {
namespace {

// An upload's completion: the stored file's address or the failure text.
using UploadOutcome = test::Recorded<std::optional<std::string>>;

class FileUploadTest : public test::PeerFixture {
 protected:
  // Without this reset, the recording client's factory would leak into later tests.
  void TearDown() override {
    platform::CloudUploadClient::setFactory(nullptr);
    PeerFixture::TearDown();
  }
  // A small JPEG at D/<path>.
  void writePicture(const std::string& path, int width = 40, int height = 30) {
    // Solid grey pixels, four bytes each, are enough for a picture that decodes.
    auto image =
        ui::Image::fromPixels(width, height, std::vector<uint8_t>(width * height * 4, 200));
    const auto full = FileUtil::documents() / path;
    std::filesystem::create_directories(full.parent_path());
    // ASSERT_TRUE in a void helper returns only from the helper, and the calling test goes on.
    ASSERT_TRUE(platform::writeFileAtomically(full, *image->jpegData(0.9), 0644));
  }
  // Cloud storage on, with a recording client for every new client.
  std::shared_ptr<platform::RecordingCloudUploadClient> cloudOn() {
    // A non-empty domain is what turns the storage on for new uploaders.
    Config::setYunStoreConfig({true, "img.example.cn", "bucket", "pass"});
    auto client = std::make_shared<platform::RecordingCloudUploadClient>();
    // The client records the bucket and passcode it was made with, so the test can check what
    // getCloudClient passed.
    platform::CloudUploadClient::setFactory([client](const std::string& b, const std::string& p) {
      client->bucket = b;
      client->passcode = p;
      return client;
    });
    return client;
  }
};

// A fresh profile has no storage config, so the uploader stays on the server with type "0".
TEST_F(FileUploadTest, SettingsKeepThePassCodeInTheKeychain) {
  YunStoreConfig empty = Config::getYunStoreConfig();
  EXPECT_FALSE(empty.isYunStore);
  EXPECT_FALSE(empty.domain || empty.bucket || empty.passcode);
  EXPECT_FALSE(Config::getBoolValue("nothing"));
  FileUpload idle;
  EXPECT_FALSE(idle.isYunStore());  // no domain: no cloud storage
  EXPECT_EQ(idle.storeType(), "0");

  Config::setYunStoreConfig({true, "img.example.cn", "bucket", "s3cr3t-pass"});
  const std::string settingsFile =
      platform::readFile(platform::Settings::standard().file()).value_or("");
  // The passcode must appear in the keychain file but in neither the settings file nor the stored
  // Json, which keeps only the flag, the domain and the bucket.
  EXPECT_EQ(settingsFile.find("s3cr3t-pass"), std::string::npos);
  EXPECT_NE(settingsFile.find("config_yun_store"), std::string::npos);
  EXPECT_NE(
      platform::readFile(platform::Keychain::shared().file()).value_or("").find("s3cr3t-pass"),
      std::string::npos);
  EXPECT_EQ(*Config::getValue("config_yun_store"),
            (Json{{"isYunStore", "1"}, {"domain", "img.example.cn"}, {"bucket", "bucket"}}));
  auto read = Config::getYunStoreConfig();
  EXPECT_TRUE(read.isYunStore);
  EXPECT_EQ(read.passcode, "s3cr3t-pass");
  FileUpload cloud;
  EXPECT_TRUE(cloud.isYunStore());
  EXPECT_EQ(cloud.storeType(), "1");

  // A blank domain keeps the storage off even when the flag says on.
  Config::setValue("config_yun_store", Json{{"isYunStore", "1"}, {"domain", " "}});
  // The flag is on but the domain is only a space, which Validators::isEmpty treats as empty.
  EXPECT_FALSE(FileUpload().isYunStore());
}

TEST_F(FileUploadTest, SaveKeysFollowTheLocalHour) {
  // 3 h 1 s after 08:00 the local hour is 11, so the date directory moves from 08 to 11.
  EXPECT_EQ(FileUpload::getDateDir(), "20260901/08");  // the manual clock's start in Beijing
  advance(3 * 3600 + 1);
  EXPECT_EQ(FileUpload::getSaveKey("album", "U1", "l.jpg"), "/upload/album/20260901/11/U1/l.jpg");
  // A fresh uuid is 32 lowercase hex digits.
  EXPECT_TRUE(std::regex_match(FileUpload::getSaveKeyWithExtension("album", "jpg"),
                               std::regex("/upload/album/20260901/11/[0-9a-f]{32}\\.jpg")));
  EXPECT_TRUE(std::regex_match(FileUpload::getSaveKey("v", std::nullopt, "a.mp4"),
                               std::regex("/upload/v/20260901/11/[0-9a-f]{32}/a\\.mp4")));
}

TEST_F(FileUploadTest, ServerUploadsSendTheirParts) {
  writePicture("pics/1.jpg");
  writePicture("pics/2.jpg", 20, 50);
  UploadOutcome several;
  FileUpload().uploadShareImages("pics/1.jpg,pics/2.jpg", "album", several.into());
  ASSERT_TRUE(runUntil([&] { return several.calls > 0; }));
  EXPECT_TRUE(several.ok);
  EXPECT_EQ(several.reply, "/res/upload/1.jpg");
  auto r = http().lastRequest("/api/uploadClassAlbum.htm");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->param("uploadName"), "fileItems");
  std::vector<std::string> names;
  for (const auto& p : r->parts) {
    // Parts without a file name are form fields such as uploadName, not pictures.
    if (p.filename.empty()) continue;
    EXPECT_EQ(p.name, "fileItems");
    EXPECT_TRUE(ui::Image::decode(p.content));
    names.push_back(p.filename);
  }
  // File names follow the list order.
  EXPECT_EQ(names, (std::vector<std::string>{"image_0", "image_1"}));

  UploadOutcome one;
  FileUpload().uploadImage(FileUpload::getSourceImage("pics/2.jpg"), one.into());
  ASSERT_TRUE(runUntil([&] { return one.calls > 0; }));
  r = http().lastRequest("/uploadImage.htm");
  ASSERT_TRUE(r && r->part("fileItems"));
  EXPECT_EQ(r->part("fileItems")->filename, "image");

  // A blank list completes before returning, without a request.
  UploadOutcome blank;
  http().clearLog();
  FileUpload().uploadShareImages("", "album", blank.into());
  // One call recorded without running the loop shows the blank list completed synchronously.
  EXPECT_EQ(blank.calls, 1);
  EXPECT_TRUE(blank.ok);
  EXPECT_FALSE(blank.reply);

  // Paths outside the documents folder are unreadable: a failure and no request.
  writePicture("../outside.jpg");
  // A list mixing a good path and a bad one fails as a whole, as do an absolute path and a missing
  // file.
  for (const char* list : {"pics/1.jpg,../outside.jpg", "/etc/hostname", "pics/none.jpg"}) {
    SCOPED_TRACE(list);
    UploadOutcome refused;
    FileUpload().uploadShareImages(list, "album", refused.into());
    ASSERT_TRUE(runUntil([&] { return refused.calls > 0; }));
    EXPECT_FALSE(refused.ok);
  }
  // Not one request was sent for any refused list.
  EXPECT_EQ(http().requestCount(), 0u);
}

TEST_F(FileUploadTest, CloudUploadCompletesOnceAfterBothSizes) {
  writePicture("pics/l7.jpg");
  writePicture("pics/m7.jpg");
  auto client = cloudOn();
  UploadOutcome done;
  // Only the large and middle files exist; the link names the small one, which AccessUtil maps to
  // those two files.
  FileUpload().uploadShareImage("pics/s7.jpg", "album", done.into());
  auto uploads = client->uploads();
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(client->bucket, "bucket");
  EXPECT_EQ(client->passcode, "pass");
  const std::string large = uploads[0].saveKey, middle = uploads[1].saveKey;
  EXPECT_TRUE(
      std::regex_match(large, std::regex("/upload/album/20260901/08/[0-9a-f]{32}/l\\.jpg")));
  // The two keys differ only in their last five characters ("l.jpg" and "m.jpg"), so they share
  // the uuid directory.
  EXPECT_EQ(middle.substr(0, middle.size() - 5), large.substr(0, large.size() - 5));
  EXPECT_TRUE(ui::Image::decode(uploads[1].bytes));
  client->succeed(large);
  // One acknowledged size is not enough; the completion waits for the second.
  EXPECT_EQ(done.calls, 0);
  client->succeed(middle);
  EXPECT_EQ(done.calls, 1);
  EXPECT_TRUE(done.ok);
  // The reported address is the same directory with "s.jpg".
  EXPECT_EQ(done.reply, large.substr(0, large.size() - 5) + "s.jpg");
  // Answers after completion, whether success or failure, do not call the completion again.
  client->succeed(middle);
  client->fail();
  EXPECT_EQ(done.calls, 1);

  // Both sizes fail: one completion with the failure text.
  UploadOutcome failed;
  FileUpload().uploadShareImage("pics/s7.jpg", "album", failed.into());
  // The first failure completes and skips the middle upload; the second failure is ignored.
  client->fail();
  client->fail();
  // Runs the deferred release of the client.
  loop().poll();
  EXPECT_EQ(failed.calls, 1);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.reply, "图片上传失败");
  EXPECT_EQ(http().requestCount(), 0u);
}

}  // namespace
}  // namespace ql
