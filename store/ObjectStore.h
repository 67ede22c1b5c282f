#pragma once
// The object store: one SQLite file "TavuModel.sqlite" holding every table the client keeps.
// It owns the main connection (main loop only), whose one open transaction holds the changes not
// yet committed, and a second connection for the background column saves. Statements are
// prepared once per open store and kept here.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ql {

class ObjectStore {
 public:
  // Bumped whenever a table or column changes; a file of another version is recreated empty.
  static constexpr int kModelVersion = 1;
  static constexpr const char* kFileName = "TavuModel.sqlite";

  static ObjectStore& shared();

  // Where the store lives: "<Documents>/<bundle>/TavuModel.sqlite" when that file exists, else
  // "<Application Support>/<bundle>/TavuModel.sqlite" (its folder is created when missing).
  static std::filesystem::path locate();

  // Opens the located file, or `file`. A file of another model version is deleted with its
  // companions and created empty; a file that is no database is kept aside and replaced.
  // True when the store is usable. Opening an open store closes it first.
  bool open();
  bool open(const std::filesystem::path& file);
  // Writes what is pending and closes both connections (the app is ending).
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

  // Main connection, main loop only.
  SQLite::Database& database();
  // The statement for `sql` on the main connection, prepared on first use. `sql` must be a
  // string with static storage: its address is the key.
  SQLite::Statement& statement(const char* sql);
  // Called before any change: opens the pending transaction when none is open and makes sure it
  // reaches the file at the end of the current main-loop task at the latest.
  void willChange();
  // Writes the pending transaction, if any; false when writing it failed (it is then dropped).
  bool commit();
  // Drops the pending transaction after a failed change.
  void rollback();
  bool hasPendingChanges() const;

  // Writes that belong together (a message and its conversation row) reach the file together or
  // not at all: while a batch lives, the data-access classes' commits leave their changes pending
  // (their true then means "pending"), a failed change drops the whole batch, and the batch's own
  // commit answers whether everything was written. A batch left uncommitted is rolled back.
  // Main loop only; batches nest (the outermost one writes).
  class Batch {
   public:
    explicit Batch(ObjectStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    bool commit();

   private:
    ObjectStore& store_;
    bool done_ = false;
  };

  // The second connection. Hold the lock for the whole use, statements included.
  std::unique_lock<std::mutex> lockBackground() { return std::unique_lock(backgroundMutex_); }
  SQLite::Database* backgroundDatabase() { return background_.get(); }
  SQLite::Statement& backgroundStatement(const char* sql);

 private:
  ObjectStore() = default;
  bool openFile();
  void createSchema();
  void keepAside();
  void flushPending();

  std::filesystem::path path_;
  std::unique_ptr<SQLite::Database> db_;
  std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> statements_;
  bool flushPosted_ = false;
  int batchDepth_ = 0;
  bool batchFailed_ = false;

  std::mutex backgroundMutex_;
  std::unique_ptr<SQLite::Database> background_;
  std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> backgroundStatements_;
};

}  // namespace ql
