/*
 * Tests the object store against the real file through a separate view of it (peek, fileCount).
 * The tests cover where the file is created and found, how foreign-version and non-database files
 * are replaced, when pending changes reach the file, that reads of a closed store fail quietly,
 * and that batches are written whole or not at all.
 */
#include "store/ObjectStore.h"

#include <set>

#include "platform/sandbox/Sandbox.h"
#include "store/ColumnDao.h"
#include "store/MsgDetailDao.h"
#include "store/StoreFixture.h"

namespace ql {

namespace fs = std::filesystem;

class ObjectStoreTest : public test::StoreFixture {
 protected:
  // A minimal message row; each test tells its rows apart by uuid alone.
  static MsgDetailItem message(const std::string& uuid) {
    MsgDetailItem item;
    item.uuid = uuid;
    item.accountId = "a";
    item.toId = "b";
    item.msgType = 1;
    item.receiveTime = dayStart();
    return item;
  }
  // The default location, used when Documents holds no store file.
  static fs::path appSupportFile() {
    auto& sandbox = platform::Sandbox::current();
    return sandbox.applicationSupport() / sandbox.bundleName() / ObjectStore::kFileName;
  }
};

TEST_F(ObjectStoreTest, FirstOpenCreatesEveryTableInApplicationSupport) {
  EXPECT_EQ(ObjectStore::shared().path(), appSupportFile());
  EXPECT_TRUE(fs::exists(appSupportFile()));
  std::set<std::string> tables;
  SQLite::Statement q(peek(), "SELECT name FROM sqlite_master WHERE type = 'table'");
  while (q.executeStep()) tables.insert(q.getColumn(0).getString());
  EXPECT_EQ(tables, (std::set<std::string>{"Msg_detail", "Msg_list", "Msg_group",
                                           "Msg_group_member", "Tavu_user", "Class_album", "Praise",
                                           "Comment", "Class_loop", "Column", "Integral", "Zel"}));
  EXPECT_EQ(fileCount("PRAGMA user_version"), ObjectStore::kModelVersion);
  // The journal mode is kept in the file, so reading it here confirms WAL.
  EXPECT_EQ(peek().execAndGet("PRAGMA journal_mode").getString(), "wal");
  // No password column anywhere: secrets never reach the store.
  EXPECT_EQ(fileCount("SELECT count(*) FROM pragma_table_info('Tavu_user') WHERE name LIKE "
                      "'%password%'"),
            0);
}

TEST_F(ObjectStoreTest, AFileInDocumentsIsPreferred) {
  ObjectStore::shared().close();
  auto& sandbox = platform::Sandbox::current();
  fs::path inDocuments = sandbox.documents() / sandbox.bundleName() / ObjectStore::kFileName;
  fs::create_directories(inDocuments.parent_path());
  // A copy of the current file in Documents is enough for locate to choose that file on the next
  // open.
  fs::copy_file(appSupportFile(), inDocuments);
  ASSERT_TRUE(ObjectStore::shared().open());
  EXPECT_EQ(ObjectStore::shared().path(), inDocuments);
}

TEST_F(ObjectStoreTest, AnotherModelVersionIsRecreatedEmptyAndTheUserRecordStays) {
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("m1")));
  writeFile(documents() / "lb_user.txt", "record");
  ObjectStore::shared().close();
  forgetPeek();
  // A higher version and version 0 with tables present must both be treated as foreign.
  for (int foreign : {ObjectStore::kModelVersion + 1, 0}) {
    {
      // Written while the store is closed, so only the version stamp changes.
      SQLite::Database db(appSupportFile().string(), SQLite::OPEN_READWRITE);
      db.exec("PRAGMA user_version=" + std::to_string(foreign));
    }
    ASSERT_TRUE(ObjectStore::shared().open());
    EXPECT_FALSE(MsgDetailDao::getMsgById("m1")) << foreign;
    EXPECT_EQ(fileCount("PRAGMA user_version"), ObjectStore::kModelVersion);
    ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("m1")));
    ObjectStore::shared().close();
    forgetPeek();
  }
  // Files outside the store's own set survive the recreation.
  EXPECT_TRUE(fs::exists(documents() / "lb_user.txt"));
}

TEST_F(ObjectStoreTest, AFileThatIsNoDatabaseIsKeptAside) {
  ObjectStore::shared().close();
  // The companions go too, so SQLite cannot rebuild the old database from a leftover log.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(appSupportFile().string() + suffix);
  // 8192 bytes of one letter carry no SQLite header, so the first read fails with not-a-database.
  const std::string garbage(8192, 'g');
  writeFile(appSupportFile(), garbage);
  ASSERT_TRUE(ObjectStore::shared().open());
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("m1")));
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(appSupportFile().parent_path())) {
    std::string name = entry.path().filename().string();
    if (name.rfind("TavuModel.sqlite.unreadable-", 0) == 0 &&
        name.find("-wal") == std::string::npos) {
      ++aside;
      EXPECT_EQ(platform::readFile(entry.path()), garbage);
    }
  }
  EXPECT_EQ(aside, 1);
}

TEST_F(ObjectStoreTest, APendingDeleteReachesTheFileAtCommitOrAtTheEndOfTheLoopTask) {
  for (const char* id : {"m1", "m2", "m3"}) ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message(id)));
  auto onFile = [&](const char* id) {
    SQLite::Statement q(peek(), "SELECT count(*) FROM \"Msg_detail\" WHERE \"uuid\" = ?");
    q.bind(1, id);
    q.executeStep();
    return q.getColumn(0).getInt() == 1;
  };

  ASSERT_TRUE(MsgDetailDao::removeMsgById("m1"));
  // The main connection sees its own open transaction, while peek sees the removal only after the
  // commit.
  EXPECT_FALSE(MsgDetailDao::getMsgById("m1"));  // the main connection sees it at once
  EXPECT_TRUE(onFile("m1"));
  BaseDao::commit();
  EXPECT_FALSE(onFile("m1"));

  ASSERT_TRUE(MsgDetailDao::removeMsgById("m2"));
  EXPECT_TRUE(onFile("m2"));
  // Running the posted flush task commits with no explicit commit call.
  loop().poll();
  EXPECT_FALSE(onFile("m2"));
  EXPECT_FALSE(ObjectStore::shared().hasPendingChanges());

  // A committing operation of any class writes what was pending.
  ASSERT_TRUE(MsgDetailDao::removeMsgById("m3"));
  // This add commits the single shared transaction, so the pending removal of m3 is written with
  // it.
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("m4")));
  EXPECT_FALSE(onFile("m3"));
  BaseDao::commit();  // nothing pending: nothing happens
  EXPECT_TRUE(onFile("m4"));
}

TEST_F(ObjectStoreTest, ReadsOfAClosedStoreFailEveryTimeWithoutACrash) {
  // A job that runs while the app ends: the first failed read must not leave a broken
  // statement behind for the second.
  ObjectStore::shared().close();
  // Run twice: a failed prepare must not leave a cached slot behind for the second call.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(ColumnDao::findAllColumns().empty());
  ASSERT_TRUE(ObjectStore::shared().open());
  EXPECT_TRUE(ColumnDao::findAllColumns().empty());
}

TEST_F(ObjectStoreTest, ABatchReachesTheFileWholeOrNotAtAll) {
  auto onFile = [&](const char* id) {
    SQLite::Statement q(peek(), "SELECT count(*) FROM \"Msg_detail\" WHERE \"uuid\" = ?");
    q.bind(1, id);
    q.executeStep();
    return q.getColumn(0).getInt() == 1;
  };
  {
    ObjectStore::Batch batch(ObjectStore::shared());
    ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("b1")));
    {
      ObjectStore::Batch inner(ObjectStore::shared());  // nested: the outer one writes
      ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("b2")));
      // An inner commit only reports success; the file stays unchanged until the outer commit.
      EXPECT_TRUE(inner.commit());
    }
    EXPECT_FALSE(onFile("b1"));
    EXPECT_FALSE(onFile("b2"));
    EXPECT_TRUE(batch.commit());
  }
  EXPECT_TRUE(onFile("b1"));
  EXPECT_TRUE(onFile("b2"));

  {
    // A change that fails inside drops the whole batch, also what came before it.
    ObjectStore::Batch batch(ObjectStore::shared());
    ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("b3")));
    // Once rolled back, the batch is marked failed, so the next change inside it also reports
    // failure.
    ObjectStore::shared().rollback();  // what a failed change does
    EXPECT_FALSE(MsgDetailDao::addOrModifyMsg(message("b4")));
    EXPECT_FALSE(batch.commit());
  }
  {
    ObjectStore::Batch left(ObjectStore::shared());  // never committed
    ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("b5")));
  }
  // Even after the posted flush runs, nothing from the failed or abandoned batches is present.
  loop().poll();
  for (const char* id : {"b3", "b4", "b5"}) {
    EXPECT_FALSE(onFile(id)) << id;
    EXPECT_FALSE(MsgDetailDao::getMsgById(id)) << id;
  }
  // Outside a batch, writes commit as before.
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("b6")));
  EXPECT_TRUE(onFile("b6"));
}

}  // namespace ql
