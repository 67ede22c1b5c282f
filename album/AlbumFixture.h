#pragma once
// Test fixture of the album's tests: the local peer, the real store file with a second
// connection that sees only what reached it, and a demo-school user logged in.
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "foundation/FileUtil.h"
#include "platform/Json.h"
#include "platform/http/HttpTransport.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "testing/Completion.h"
#include "testing/PeerFixture.h"

namespace ql::test {

// The demo class's teacher and a parent of the same class.
inline constexpr const char* kTeacherAccount = "a1000000000000000000000000000001";
inline constexpr const char* kTeacherId = "20001";
inline constexpr const char* kParentAccount = "a1000000000000000000000000000004";
inline constexpr const char* kParentId = "30002";
inline constexpr const char* kDemoClass = "30101";

// A user of the demo class logged in (the record is not written to a file).
inline void logInToDemoClass(const std::string& accountId, const std::string& userId,
                             const std::string& name, const std::string& ownerType) {
  auto u = std::make_shared<LoginedUser>();
  u->accountId = accountId;
  u->userId = userId;
  u->name = name;
  u->ownerType = ownerType;
  u->classId = kDemoClass;
  u->autoLogin = "true";
  LoginedUser::setLoginedUser(u);
}

class AlbumFixture : public PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    ASSERT_TRUE(ObjectStore::shared().open());
    logIn(kTeacherAccount, kTeacherId, "王芳", "2");
  }
  void TearDown() override {
    peek_.reset();
    LoginedUser::forgetCurrent();
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }

  static void logIn(const std::string& accountId, const std::string& userId,
                    const std::string& name, const std::string& ownerType) {
    logInToDemoClass(accountId, userId, name, ownerType);
  }

  static auto into(Outcome& o) { return o.into(); }
  using test::PeerFixture::settle;
  // Waits for the first call, lets the app settle and expects exactly one call.
  void settle(const Outcome& o) {
    EXPECT_TRUE(runUntil([&] { return o.calls > 0; }));
    test::settle();
    EXPECT_EQ(o.calls, 1);
  }

  // The second connection, on the store file.
  SQLite::Database& peek() {
    if (!peek_) {
      peek_ = std::make_unique<SQLite::Database>(ObjectStore::shared().path().string(),
                                                 SQLite::OPEN_READONLY);
    }
    return *peek_;
  }

  static std::filesystem::path documents() { return FileUtil::documents(); }

 private:
  std::unique_ptr<SQLite::Database> peek_;
};

}  // namespace ql::test
