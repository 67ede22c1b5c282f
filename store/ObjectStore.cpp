/*
 * Opens and runs the single SQLite file behind the client's tables. open locates the file, and
 * openFile builds a usable main connection: it recreates a file of another model version, moves
 * aside a file that is no database, and applies the schema. A second connection for background
 * work is then opened under its mutex. Changes on the main connection collect in one IMMEDIATE
 * transaction that willChange opens and that a task posted to the main loop commits. Batch raises
 * a depth counter so that inner commits leave that transaction pending and the outermost one
 * writes or drops it whole. Prepared statements are cached per connection by the address of their
 * SQL text and cleared on close.
 */
#include "store/ObjectStore.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>

#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/sandbox/Sandbox.h"
#include "store/StoreSchema.h"

namespace ql {

namespace fs = std::filesystem;

namespace {

// Long enough for a background column batch to finish; both connections wait this long for
// the write lock instead of failing at once.
constexpr int kBusyTimeoutMs = 10'000;

// Deletes the database with its WAL, shared-memory and journal files; errors are ignored, so
// missing companions do no harm.
void removeWithCompanions(const fs::path& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::remove(fs::path(file.string() + suffix), ec);
  }
}

// Gives the main loop's current time in UTC as year, month and day, a dash, then hour, minute and
// second; it names a file kept aside.
std::string timeSuffix() {
  auto now = platform::MainLoop::main().now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

ObjectStore& ObjectStore::shared() {
  static ObjectStore* store = new ObjectStore();
  return *store;
}

fs::path ObjectStore::locate() {
  auto& sandbox = platform::Sandbox::current();
  const std::string bundle = sandbox.bundleName();
  std::error_code ec;
  // Documents wins when both roots hold the file; the Application Support folder is created only
  // when neither does.
  for (const auto& root : {sandbox.documents(), sandbox.applicationSupport()}) {
    fs::path candidate = root / bundle / kFileName;
    if (fs::exists(candidate, ec)) return candidate;
  }
  fs::path folder = sandbox.applicationSupport() / bundle;
  fs::create_directories(folder, ec);
  // A failed folder creation is only logged, and the path is returned anyway.
  if (ec) QL_LOGE("cannot create {}: {}", folder.string(), ec.message());
  return folder / kFileName;
}

bool ObjectStore::open() { return open(locate()); }

bool ObjectStore::open(const fs::path& file) {
  // Any current connections go first, and what was pending is committed.
  close();
  path_ = file;
  try {
    if (!openFile()) return false;
    // Opened without OPEN_CREATE, because openFile has already made the file and its schema.
    auto background = std::make_unique<SQLite::Database>(
        path_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_FULLMUTEX, kBusyTimeoutMs);
    background->exec("PRAGMA synchronous=NORMAL");
    {
      // A background job queued before the store closed may be asking for the connection now.
      auto lock = lockBackground();
      background_ = std::move(background);
    }
    QL_LOGI("object store open at {}", path_.string());
    return true;
  } catch (const std::exception& e) {
    QL_LOGE("cannot open the object store at {}: {}", path_.string(), e.what());
    // On failure neither connection stays; the statements go before db_ because they refer to it.
    statements_.clear();
    db_.reset();
    return false;
  }
}

bool ObjectStore::openFile() {
  // Allows up to three tries. Each unreadable or foreign file is moved aside or deleted, and the
  // next pass creates a fresh one; a corrupt file, for example, costs one try.
  for (int attempt = 0; attempt < 3; ++attempt) {
    db_ = std::make_unique<SQLite::Database>(
        path_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX,
        kBusyTimeoutMs);
    int version = 0;
    int tables = 0;
    try {
      version = db_->execAndGet("PRAGMA user_version").getInt();
      tables = db_->execAndGet("SELECT count(*) FROM sqlite_master").getInt();
    } catch (const SQLite::Exception& e) {
      int code = e.getErrorCode();
      // Only a not-a-database or corrupt error condemns the file; anything else, such as a lock,
      // propagates to open, which logs it and fails.
      if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) throw;
      db_.reset();
      keepAside();
      continue;
    }
    // Version 0 with no tables is a newly created file and is taken as this model's; version 0
    // with tables present counts as foreign.
    if (version != kModelVersion && (version != 0 || tables != 0)) {
      // Another model wrote this file: start empty rather than misread its rows. Only the store's
      // own files go; the user record and the settings live elsewhere and stay.
      QL_LOGI("object store version {} is not {}: recreating it empty", version, kModelVersion);
      db_.reset();
      removeWithCompanions(path_);
      continue;
    }
    // Set only once the file is accepted, so a file about to be discarded is never converted
    // first.
    db_->exec("PRAGMA journal_mode=WAL");
    db_->exec("PRAGMA synchronous=NORMAL");
    createSchema();
    return true;
  }
  QL_LOGE("cannot make a usable object store at {}", path_.string());
  db_.reset();
  return false;
}

void ObjectStore::createSchema() {
  // Runs on every open; the schema text and the version stamp are committed in the same
  // transaction.
  SQLite::Transaction transaction(*db_);
  db_->exec(store_detail::kStoreSchema);
  db_->exec("PRAGMA user_version=" + std::to_string(kModelVersion));
  transaction.commit();
}

void ObjectStore::keepAside() {
  std::error_code ec;
  fs::path aside;
  // Appends -1, -2 and so on until the name is free, so two bad files in the same second do not
  // clash.
  for (int n = 0;; ++n) {
    aside = path_;
    aside += ".unreadable-" + timeSuffix() + (n ? "-" + std::to_string(n) : "");
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(path_, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path companion(path_.string() + suffix);
    if (fs::exists(companion, ec)) fs::rename(companion, fs::path(aside.string() + suffix), ec);
  }
  QL_LOGE("the object store file is no database; kept it as {} and starting a new one",
          aside.string());
}

void ObjectStore::close() {
  if (!db_) return;
  // Pending changes are written before either connection is destroyed.
  commit();
  {
    // Waits for a background job that holds the connection before destroying it.
    auto lock = lockBackground();
    backgroundStatements_.clear();
    background_.reset();
  }
  statements_.clear();
  db_.reset();
  // Cleared so that the first willChange after a reopen posts a flush again.
  flushPosted_ = false;
}

SQLite::Database& ObjectStore::database() {
  if (!db_) throw std::runtime_error("the object store is not open");
  return *db_;
}

// Keyed by pointer, not by text: equal SQL at two addresses gets two separate statements.
SQLite::Statement& ObjectStore::statement(const char* sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return *it->second;
  // Prepared before it takes a slot: a failure (a closed store) must not leave an empty one
  // that the next call would use.
  auto prepared = std::make_unique<SQLite::Statement>(database(), sql);
  auto& slot = statements_[sql];
  slot = std::move(prepared);
  return *slot;
}

SQLite::Statement& ObjectStore::backgroundStatement(const char* sql) {
  if (!background_) throw std::runtime_error("the object store is not open");
  auto it = backgroundStatements_.find(sql);
  if (it != backgroundStatements_.end()) return *it->second;
  auto prepared = std::make_unique<SQLite::Statement>(*background_, sql);
  auto& slot = backgroundStatements_[sql];
  slot = std::move(prepared);
  return *slot;
}

bool ObjectStore::hasPendingChanges() const {
  // SQLite leaves autocommit mode exactly while a transaction is open, so no separate flag is
  // needed.
  return db_ && sqlite3_get_autocommit(db_->getHandle()) == 0;
}

void ObjectStore::willChange() {
  auto& db = database();
  if (hasPendingChanges()) return;
  // IMMEDIATE takes the write lock now, so a clash with the background connection shows here,
  // after the busy timeout.
  db.exec("BEGIN IMMEDIATE");
  if (!flushPosted_) {
    flushPosted_ = true;
    // flushPosted_ keeps at most one flush queued, however many changes arrive before it runs.
    platform::dispatchMain([this] { flushPending(); });
  }
}

void ObjectStore::flushPending() {
  flushPosted_ = false;
  commit();
}

bool ObjectStore::commit() {
  // Inside a batch nothing is written; the answer is whether the batch is still sound.
  if (batchDepth_ > 0) return !batchFailed_;
  if (!hasPendingChanges()) return true;
  try {
    db_->exec("COMMIT");
    return true;
  } catch (const std::exception& e) {
    QL_LOGE("saving the object store failed: {}", e.what());
    // Drops the changes so that no transaction stays open after a failed COMMIT.
    rollback();
    return false;
  }
}

void ObjectStore::rollback() {
  // Marks the batch failed even when nothing is pending, so its later commit reports false.
  if (batchDepth_ > 0) batchFailed_ = true;
  if (!hasPendingChanges()) return;
  try {
    db_->exec("ROLLBACK");
  } catch (const std::exception& e) {
    QL_LOGE("rolling back failed: {}", e.what());
  }
}

ObjectStore::Batch::Batch(ObjectStore& store) : store_(store) {
  // Only the outermost batch clears the flag: going from depth 0 to 1 clears it, while 1 to 2
  // keeps an earlier failure.
  if (store_.batchDepth_++ == 0) store_.batchFailed_ = false;
}

ObjectStore::Batch::~Batch() {
  if (done_) return;
  // Left without a commit: nothing of it may reach the file.
  store_.rollback();
  // Cleared only when the last batch ends, so an outer batch still sees an inner batch's rollback.
  if (--store_.batchDepth_ == 0) store_.batchFailed_ = false;
}

bool ObjectStore::Batch::commit() {
  if (done_) return false;
  done_ = true;
  // An inner commit only reports: at depth 2 it drops to 1 and answers whether the batch is still
  // sound.
  if (--store_.batchDepth_ > 0) return !store_.batchFailed_;
  const bool failed = store_.batchFailed_;
  store_.batchFailed_ = false;
  if (failed) {
    store_.rollback();
    return false;
  }
  // Depth is now zero, so this call really writes.
  return store_.commit();
}

}  // namespace ql
