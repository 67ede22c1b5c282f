#pragma once
// Test fixture of the store's tests: a real store file in the test's sandbox, and a second
// connection that sees only what reached the file.
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sandbox/Sandbox.h"
#include "store/ObjectStore.h"
#include "testing/Fixture.h"

namespace ql::test {

class StoreFixture : public Fixture {
 protected:
  using TimePoint = std::chrono::system_clock::time_point;

  void SetUp() override {
    Fixture::SetUp();
    ASSERT_TRUE(ObjectStore::shared().open());
  }
  void TearDown() override {
    peek_.reset();
    ObjectStore::shared().close();
    Fixture::TearDown();
  }

  // The second connection, on the file.
  SQLite::Database& peek() {
    if (!peek_) {
      peek_ = std::make_unique<SQLite::Database>(ObjectStore::shared().path().string(),
                                                 SQLite::OPEN_READONLY);
    }
    return *peek_;
  }
  // A store that refuses to save: every COMMIT on the main connection turns into a rollback, as
  // a full disk or a failing device would end it. `refuse` false saves again.
  static void refuseCommits(bool refuse = true) {
    sqlite3_commit_hook(ObjectStore::shared().database().getHandle(),
                        refuse ? [](void*) { return 1; } : static_cast<int (*)(void*)>(nullptr),
                        nullptr);
  }
  // Drops the second connection (before the store file is replaced).
  void forgetPeek() { peek_.reset(); }
  int64_t fileCount(const std::string& sql) { return peek().execAndGet(sql).getInt64(); }

  static TimePoint ms(int64_t millis) { return TimePoint(std::chrono::milliseconds(millis)); }
  // 2026-03-10 00:00:00.000 UTC, a day start the tests measure from.
  static TimePoint dayStart() { return ms(1'773'100'800'000); }

  static std::filesystem::path documents() { return platform::Sandbox::current().documents(); }
  static void writeFile(const std::filesystem::path& path, const std::string& bytes = "x") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

 private:
  std::unique_ptr<SQLite::Database> peek_;
};

}  // namespace ql::test
