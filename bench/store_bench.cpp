// The store's hot paths beside raw SQLite (sqlite3 C API, prepared statements) doing the same
// work on the same file. Each store benchmark reports "vs_raw": its time over the raw time,
// measured interleaved in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sandbox/Sandbox.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupMemberDao.h"
#include "store/ObjectStore.h"
#include "store/UserDao.h"

#include "bench/RawSqlite.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The table holds 2,000 conversations of 500 messages each, 1,000,000 rows. Conversation c is
// keyed by peer(c) both as sender and as recipient.
constexpr int kConversations = 2'000;
constexpr int kPerConversation = 500;  // 1,000,000 messages in all
// In setUpOnce, message m of conversation c gets the receive time kBaseTime + 7·m + (c %
// 13)·0.001. Times within a conversation are therefore 7 s apart, and each conversation carries a
// small offset of its own.
constexpr double kBaseTime = 1'773'100'800.0;

using ql::bench::bindText;
using ql::bench::check;
using ql::bench::prepare;
using ql::bench::raw;
// Set once by setUpOnce to a directory named after this process, and deleted by cleanUp when the
// process exits.
fs::path benchRoot;

// Registered with atexit. It closes the store first and then the raw connection, then deletes the
// directory. The error_code overload keeps a failed removal from throwing during exit.
void cleanUp() {
  ql::ObjectStore::shared().close();
  if (raw) sqlite3_close_v2(raw);
  std::error_code ec;
  fs::remove_all(benchRoot, ec);
}

// The same key fills from_account_id and to_id in setup, so the store's query and the raw query
// look up the same rows.
std::string peer(int c) { return "peer" + std::to_string(c); }

// One store file with a million messages, opened by the store and by a raw connection.
void setUpOnce() {
  // Every benchmark calls this. Only the first call builds the million rows; later benchmarks
  // reuse the same file and both open connections.
  static bool done = false;
  if (done) return;
  done = true;
  // The process id keeps concurrent runs apart. The remove_all clears anything left at that path
  // before the store opens it.
  benchRoot = fs::temp_directory_path() / ("ql-store-bench-" + std::to_string(::getpid()));
  fs::remove_all(benchRoot);
  // The root must be set before the store opens, so that its file lands under benchRoot. The raw
  // connection then opens the store's file by its path, without SQLITE_OPEN_CREATE, so the store
  // must open successfully first.
  ql::platform::Sandbox::current().setRoot(benchRoot);
  std::atexit(cleanUp);
  if (!ql::ObjectStore::shared().open()) std::abort();
  check(sqlite3_open_v2(ql::ObjectStore::shared().path().c_str(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr),
        "open");
  // Both connections write the same file. A statement that finds it locked retries for up to 10 s
  // instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(raw, 10'000);
  check(sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), "pragma");
  // All million inserts go into one transaction, so they share a single commit.
  check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), "begin");
  sqlite3_stmt* insert = prepare(
      "INSERT INTO \"Msg_detail\" (\"uuid\", \"account_id\", \"from_account_id\", \"to_type\", "
      "\"to_id\", \"is_out\", \"msg_type\", \"content\", \"receive_time\", \"is_readed\", "
      "\"sent_status\") VALUES (?,?,?,1,?,2,1,?,?,1,0)");
  for (int c = 0; c < kConversations; ++c) {
    for (int m = 0; m < kPerConversation; ++m) {
      std::string uuid = "m" + std::to_string(c) + "_" + std::to_string(m);
      bindText(insert, 1, uuid);
      bindText(insert, 2, "acc");
      bindText(insert, 3, peer(c));
      bindText(insert, 4, peer(c));
      bindText(insert, 5, "一条消息 " + uuid);
      // For example, c = 777 and m = 250 give kBaseTime + 1750 + 10 × 0.001, because 777 % 13 =
      // 10. That is the time cursor() rebuilds.
      sqlite3_bind_double(insert, 6, kBaseTime + m * 7.0 + (c % 13) * 0.001);
      check(sqlite3_step(insert), "insert");
      // Resetting lets the one prepared statement run again. Every parameter is rebound on the
      // next pass.
      sqlite3_reset(insert);
    }
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

// Time of `a` over time of `b`, `rounds` runs each, interleaved in blocks.
double ratio(const std::function<void()>& a, const std::function<void()>& b, int rounds) {
  Clock::duration ta{}, tb{};
  // Ten blocks alternate a and b, so drift during the run falls on both sides alike. Each block
  // runs rounds / 10 calls, so 20,000 rounds give 2,000 per side per block. Below 10 rounds
  // nothing runs and the quotient is 0/0.
  for (int block = 0; block < 10; ++block) {
    auto t0 = Clock::now();
    for (int i = 0; i < rounds / 10; ++i) a();
    auto t1 = Clock::now();
    for (int i = 0; i < rounds / 10; ++i) b();
    auto t2 = Clock::now();
    ta += t1 - t0;
    tb += t2 - t1;
  }
  return std::chrono::duration<double>(ta).count() / std::chrono::duration<double>(tb).count();
}

// --- Paging: the page below a message in the middle of one conversation.

ql::MsgDetailItem cursor() {
  // Message 250 of conversation 777, with the receive time setUpOnce gave it, kBaseTime + 1750.01.
  // The page asked for lies below it.
  ql::MsgDetailItem oldest;
  oldest.uuid = "m777_250";
  oldest.receiveTime = ql::BaseDao::fromStoreTime(kBaseTime + 250 * 7.0 + (777 % 13) * 0.001);
  return oldest;
}

void daoPage() {
  static const auto oldest = cursor();
  auto page = ql::MsgDetailDao::getMsgListByByAccountId("acc", peer(777), oldest);
  benchmark::DoNotOptimize(page);
}

void rawPage() {
  // The statement text comes from the DAO, so both sides run the same query. It is prepared once
  // and reused on every call.
  static sqlite3_stmt* st = prepare(ql::MsgDetailDao::olderPageSql());
  static const auto oldest = cursor();
  bindText(st, 1, "acc");
  bindText(st, 2, peer(777));
  // Converts the cursor's time point back into the stored number to bind as parameter 3.
  sqlite3_bind_double(st, 3, ql::BaseDao::toStoreTime(*oldest.receiveTime));
  bindText(st, 4, *oldest.uuid);
  sqlite3_bind_int64(st, 5, 21);
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    // Reads the first 15 columns of every row as text, so the raw side pays for fetching values
    // and not only for stepping.
    for (int col = 0; col < 15; ++col) benchmark::DoNotOptimize(sqlite3_column_text(st, col));
    ++rows;
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(rows);
}

void BM_Store_Page(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) daoPage();
  // The ratio is measured after the timed loop, interleaving the DAO and raw calls for 20,000
  // rounds.
  state.counters["vs_raw"] = ratio(daoPage, rawPage, 20'000);
}
BENCHMARK(BM_Store_Page);

void BM_Raw_Page(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) rawPage();
}
BENCHMARK(BM_Raw_Page);

// --- One add-or-modify with its commit.

void daoAddOrModify() {
  // Built on first use. Each call writes the same uuid "single", so the table's size stays the
  // same from one iteration to the next.
  static ql::MsgDetailItem item = [] {
    ql::MsgDetailItem m;
    m.uuid = "single";
    m.accountId = "acc";
    m.toId = peer(5);
    m.toType = 1;
    m.msgType = 1;
    m.content = "你好";
    m.receiveTime = ql::BaseDao::fromStoreTime(kBaseTime);
    return m;
  }();
  ql::MsgDetailDao::addOrModifyMsg(item);
}

void rawAddOrModify() {
  // Deletes and then inserts under "single-raw", a uuid apart from the DAO's. The two sides
  // therefore never replace each other's row.
  static sqlite3_stmt* del = prepare("DELETE FROM \"Msg_detail\" WHERE \"uuid\" = ?");
  static sqlite3_stmt* ins = prepare(
      "INSERT INTO \"Msg_detail\" (\"uuid\", \"account_id\", \"from_account_id\", \"to_type\", "
      "\"to_id\", \"is_out\", \"msg_type\", \"content\", \"videoContent\", \"receive_time\", "
      "\"is_readed\", \"sent_status\", \"voice_length\", \"file_name\", \"num\") "
      "VALUES (?,?,?,1,?,2,1,?,?,?,0,0,0,?,0)");
  // BEGIN IMMEDIATE takes the write lock at the start. Only the COMMIT's result is checked.
  sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  bindText(del, 1, "single-raw");
  sqlite3_step(del);
  sqlite3_reset(del);
  bindText(ins, 1, "single-raw");
  bindText(ins, 2, "acc");
  // Parameters 3, 6 and 8 (from_account_id, videoContent, file_name) are null. The literal columns
  // are fixed in the SQL.
  sqlite3_bind_null(ins, 3);
  bindText(ins, 4, peer(5));
  bindText(ins, 5, "你好");
  sqlite3_bind_null(ins, 6);
  sqlite3_bind_double(ins, 7, kBaseTime);
  sqlite3_bind_null(ins, 8);
  sqlite3_step(ins);
  sqlite3_reset(ins);
  check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

void BM_Store_AddOrModifyMsg(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) daoAddOrModify();
  // 4,000 rounds give 400 add-or-modify calls per side in each of the ten blocks.
  state.counters["vs_raw"] = ratio(daoAddOrModify, rawAddOrModify, 4'000);
}
BENCHMARK(BM_Store_AddOrModifyMsg);

void BM_Raw_AddOrModifyMsg(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) rawAddOrModify();
}
BENCHMARK(BM_Raw_AddOrModifyMsg);

// --- Batches of 1,000 rows in one transaction.

constexpr int kBatch = 1'000;

// Built once: accounts user0 to user999 with owner type 3. Every batch rewrites the same 1,000
// rows.
const std::vector<ql::UserItem>& users() {
  static std::vector<ql::UserItem> items = [] {
    std::vector<ql::UserItem> v(kBatch);
    for (int i = 0; i < kBatch; ++i) {
      v[i].accountId = "user" + std::to_string(i);
      v[i].userId = "u" + std::to_string(i);
      v[i].name = "用户" + std::to_string(i);
      v[i].ownerType = 3;
    }
    return v;
  }();
  return items;
}

void daoUsers() { ql::UserDao::addOrModifyUserBatch(users()); }

void rawUsers() {
  // For each user it deletes by account_id and inserts, all 1,000 inside one transaction with a
  // single commit.
  static sqlite3_stmt* del = prepare("DELETE FROM \"Tavu_user\" WHERE \"account_id\" = ?");
  static sqlite3_stmt* ins = prepare(
      "INSERT INTO \"Tavu_user\" (\"account_id\", \"user_id\", \"username\", \"name\", "
      "\"owner_type\", \"update_time\", \"ext_info\", \"head_icon\") VALUES (?,?,?,?,?,?,?,?)");
  sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const auto& u : users()) {
    bindText(del, 1, *u.accountId);
    sqlite3_step(del);
    sqlite3_reset(del);
    bindText(ins, 1, *u.accountId);
    bindText(ins, 2, *u.userId);
    sqlite3_bind_null(ins, 3);
    bindText(ins, 4, *u.name);
    sqlite3_bind_int(ins, 5, u.ownerType);
    // Parameters 6 to 8 (update_time, ext_info, head_icon) are bound null, like username at 3.
    for (int i = 6; i <= 8; ++i) sqlite3_bind_null(ins, i);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

void BM_Store_UserBatch1000(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) daoUsers();
  // 200 rounds give 20 batches per side per block, 20,000 rows each.
  state.counters["vs_raw"] = ratio(daoUsers, rawUsers, 200);
}
BENCHMARK(BM_Store_UserBatch1000)->Unit(benchmark::kMillisecond);

void BM_Raw_UserBatch1000(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) rawUsers();
}
BENCHMARK(BM_Raw_UserBatch1000)->Unit(benchmark::kMillisecond);

// Member i joins group i % 20 as account "acc" + i, giving 50 members in each of 20 groups and no
// repeated pair.
const std::vector<ql::MsgGroupMemberItem>& members() {
  static std::vector<ql::MsgGroupMemberItem> items = [] {
    std::vector<ql::MsgGroupMemberItem> v(kBatch);
    for (int i = 0; i < kBatch; ++i)
      v[i] = {"group" + std::to_string(i % 20), "acc" + std::to_string(i)};
    return v;
  }();
  return items;
}

void daoMembers() { ql::MsgGroupMemberDao::addGroupMemberBatch(members()); }

void rawMembers() {
  // The delete matches on both columns, so only the same group and account pair is replaced.
  static sqlite3_stmt* del =
      prepare("DELETE FROM \"Msg_group_member\" WHERE \"group_id\" = ? AND \"account_id\" = ?");
  static sqlite3_stmt* ins =
      prepare("INSERT INTO \"Msg_group_member\" (\"group_id\", \"account_id\") VALUES (?,?)");
  sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const auto& m : members()) {
    bindText(del, 1, *m.groupId);
    bindText(del, 2, *m.accountId);
    sqlite3_step(del);
    sqlite3_reset(del);
    bindText(ins, 1, *m.groupId);
    bindText(ins, 2, *m.accountId);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

void BM_Store_GroupMemberBatch1000(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) daoMembers();
  state.counters["vs_raw"] = ratio(daoMembers, rawMembers, 200);
}
BENCHMARK(BM_Store_GroupMemberBatch1000)->Unit(benchmark::kMillisecond);

void BM_Raw_GroupMemberBatch1000(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) rawMembers();
}
BENCHMARK(BM_Raw_GroupMemberBatch1000)->Unit(benchmark::kMillisecond);

}  // namespace
