#pragma once
// Test fixture of the portal's data tests: the local peer, the real store file with a second
// connection that sees only what reached it, the app's hooks wired as the shell wires them (so a
// saved login asks the runner for job 4 for real), a recording image cache, and the portal's two
// notifications counted as they are posted.
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/http/HttpTransport.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/ImageCache.h"
#include "portal/AsyncUtil.h"
#include "shell/AppDelegate.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "testing/PeerFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql::test {

class PortalFixture : public PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    ASSERT_TRUE(ObjectStore::shared().open());
    AppDelegate::installHooks();
    images = std::make_shared<platform::RecordingImageCache>();
    platform::ImageCache::setShared(images);
    for (const char* name : {AsyncUtil::kRefreshBannerList, AsyncUtil::kRefreshColumnList}) {
      tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
          name, [this](const platform::Notification& n) {
            posted.push_back(n.name);
            if (onPosted) onPosted(n.name);
          }));
    }
  }
  void TearDown() override {
    tokens_.clear();
    peek_.reset();
    LoginedUser::forgetCurrent();
    AppHooks::reset();
    platform::ImageCache::setShared({});
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }

  // A demo-school user held as the current record (not written to the file).
  static void logIn(const std::string& accountId, const std::string& userId = "20001",
                    std::optional<std::string> regionId = "430102") {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = accountId;
    u->userId = userId;
    u->name = "王芳";
    u->ownerType = "2";
    u->classId = "30101";
    u->regionId = std::move(regionId);
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }

  // Lets every request in flight finish and the loop take what it brought.
  // Runs one job and lets it finish.
  bool runJob(int code) {
    AsyncUtil::sharedInstance().perform(code);
    loop().poll();
    return settle();
  }

  SQLite::Database& peek() {
    if (!peek_) {
      peek_ = std::make_unique<SQLite::Database>(ObjectStore::shared().path().string(),
                                                 SQLite::OPEN_READONLY);
    }
    return *peek_;
  }
  int64_t fileCount(const std::string& sql) { return peek().execAndGet(sql).getInt64(); }

  std::shared_ptr<platform::RecordingImageCache> images;
  std::vector<std::string> posted;
  std::function<void(const std::string&)> onPosted;

 private:
  std::vector<platform::ObserverToken> tokens_;
  std::unique_ptr<SQLite::Database> peek_;
};

}  // namespace ql::test
