// A process killed in the middle of a batch leaves a sound store: the batch is all there or not
// at all, and what was committed before stays.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "store/ColumnDao.h"
#include "store/StoreFixture.h"
#include "store/UserDao.h"

namespace ql {

namespace fs = std::filesystem;

class StoreCrashTest : public test::StoreFixture {
 protected:
  // Large enough that the batch is still being written when the log passes the size checked below.
  static constexpr int kRows = 300'000;

  // Runs `batch` in a child, which says when it starts; kills it once the write-ahead log shows
  // the batch under way (or it has ended), then reopens the store.
  void killMidBatch(const std::function<void()>& batch) {
    // The parent closes its store, so the child opens its own connection after the fork.
    ObjectStore::shared().close();
    forgetPeek();
    int ready[2];
    // The child writes one byte on this pipe once its store is open, just before the batch starts.
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      // Exit code 2 marks a failed open in the child.
      if (!ObjectStore::shared().open()) ::_exit(2);
      ::write(ready[1], "s", 1);
      batch();
      ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    const fs::path wal = ObjectStore::locate().string() + "-wal";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    bool exited = false;
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code ec;
      // More than 4 MiB of write-ahead log means the batch is well under way.
      if (fs::file_size(wal, ec) > 4u * 1024 * 1024) break;
      if (::waitpid(child, &status, WNOHANG) == child) {
        exited = true;
        break;
      }
      std::this_thread::yield();
    }
    // SIGKILL gives the child no chance to roll back or close, just as in a crash.
    if (!exited) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    // Reopening makes SQLite recover from the log; the checks then require the current version and
    // an intact file.
    ASSERT_TRUE(ObjectStore::shared().open());
    EXPECT_EQ(fileCount("PRAGMA user_version"), ObjectStore::kModelVersion);
    EXPECT_EQ(peek().execAndGet("PRAGMA integrity_check").getString(), "ok");
  }
};

TEST_F(StoreCrashTest, AUserBatchKilledMidwayIsWhollyAbsentOrPresent) {
  UserItem kept;
  kept.accountId = "kept";
  kept.name = "已提交";
  ASSERT_TRUE(UserDao::addOrModifyUser(kept));
  killMidBatch([] {
    std::vector<UserItem> batch(kRows);
    for (int i = 0; i < kRows; ++i) {
      batch[i].accountId = "acc" + std::to_string(i);
      batch[i].name = "批量用户" + std::to_string(i);
    }
    UserDao::addOrModifyUserBatch(batch);
  });
  // The row committed before the fork must survive the killed batch.
  EXPECT_EQ(UserDao::getUserByAccountId("kept")->name, "已提交");
  int64_t rows = fileCount("SELECT count(*) FROM \"Tavu_user\" WHERE \"account_id\" LIKE 'acc%'");
  // Any count between 0 and kRows would mean that part of a batch reached the file.
  EXPECT_TRUE(rows == 0 || rows == kRows) << rows;
}

TEST_F(StoreCrashTest, ABackgroundColumnBatchKilledMidwayIsWhollyAbsentOrPresent) {
  ColumnItem kept;
  kept.columnId = "kept";
  kept.columnType = 1409;
  ASSERT_TRUE(ColumnDao::addColumnItem(kept));
  killMidBatch([this] {
    std::vector<ColumnItem> batch(kRows);
    for (int i = 0; i < kRows; ++i) {
      batch[i].columnId = "col" + std::to_string(i);
      batch[i].columnType = 1412;
      batch[i].title = "栏目" + std::to_string(i);
    }
    bool done = false;
    // This batch runs on the background connection, so the child's loop must keep running until
    // the callback fires.
    ColumnDao::addColumnItemBatch2(std::move(batch), [&](bool) { done = true; });
    runUntil([&] { return done; }, std::chrono::seconds(60));
  });
  // The column added before the fork is still found.
  EXPECT_TRUE(ColumnDao::findBannersAndAlertImg().size() == 1);
  int64_t rows = fileCount("SELECT count(*) FROM \"Column\" WHERE \"column_type\" = 1412");
  EXPECT_TRUE(rows == 0 || rows == kRows) << rows;
}

}  // namespace ql
