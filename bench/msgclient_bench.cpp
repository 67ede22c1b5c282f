// The message client's receive path: a stream of pushed group messages fed to a connection in
// socket-sized chunks, framed, dispatched by the manager, decoded and handled (the record and the
// conversation row stored in the SQLite store, the acknowledgement attempted, the notice posted).
// Beside it, in the same run on the same store file: the same stream framed and decoded only, and
// framed, decoded and stored with raw sqlite3 prepared statements doing the handler's reads and
// writes. "vs_raw" is the path's time over the raw baseline's, "vs_decode" over decoding alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/RawSqlite.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/RNCFPConnection.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/PDUFramer.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Application.h"
#include "store/BaseDao.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/ObjectStore.h"
#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"

namespace {

namespace fs = std::filesystem;
using namespace ql;
using Clock = std::chrono::steady_clock;

constexpr size_t kChunk = 64 * 1024;  // what one socket read delivers at most
constexpr int kBatch = 200;           // pushes per measured round
const std::string kGroup = "g3010100000000000000000000000001";

using ql::bench::bindText;
using ql::bench::check;
using ql::bench::prepare;
using ql::bench::raw;
fs::path benchRoot;
std::string groupHash;

void cleanUp() {
  ObjectStore::shared().close();
  if (raw) sqlite3_close_v2(raw);
  std::error_code ec;
  fs::remove_all(benchRoot, ec);
}

void run(sqlite3_stmt* st, const char* what) {
  while (true) {
    int rc = sqlite3_step(st);
    check(rc, what);
    if (rc != SQLITE_ROW) break;
  }
  sqlite3_reset(st);
}

// A store with the logged-in account and its class group (so no push asks for the members), and
// a raw connection on the same file.
void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::Logger::setLevel(platform::LogLevel::Error);  // one info line per push otherwise
  benchRoot = fs::temp_directory_path() / ("ql-msgclient-bench-" + std::to_string(::getpid()));
  fs::remove_all(benchRoot);
  platform::Sandbox::current().setRoot(benchRoot);
  std::atexit(cleanUp);
  if (!ObjectStore::shared().open()) std::abort();
  auto me = std::make_shared<LoginedUser>();
  me->accountId = peer::kWangId;
  LoginedUser::setLoginedUser(me);
  platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
  groupHash = peer::memberHash({peer::kWangId, peer::kLiId});
  MsgGroupItem group;
  group.uuid = kGroup;
  group.name = "三年级(1)班";
  group.memberHash = groupHash;
  group.type = 1;
  if (!MsgGroupDao::addOrModifyGroup(group)) std::abort();
  check(sqlite3_open_v2(ObjectStore::shared().path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr),
        "open");
  sqlite3_busy_timeout(raw, 10'000);
  check(sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), "pragma");
}

// kBatch group text pushes of chat size, each with a message id never used before.
struct Batch {
  Bytes stream;
  std::string lastId;
};
Batch nextBatch() {
  static uint64_t counter = 0;
  Batch b;
  for (int i = 0; i < kBatch; ++i) {
    char id[33];
    std::snprintf(id, sizeof id, "m%031llu", static_cast<unsigned long long>(++counter));
    peer::PushedMessage m;
    m.fromAccountId = peer::kLiId;
    m.toType = peer::kToGroup;
    m.groupId = kGroup;
    m.memberHash = groupHash;
    m.content = "明天上午九点在学校礼堂召开家长会，请各位家长准时参加，谢谢配合。";
    m.sendTimeMs = 1'773'100'800'000 + static_cast<int64_t>(counter);
    m.msgId = id;
    m.toAccountId = peer::kWangId;
    const std::string whole = peer::buildPush(m);
    b.stream.insert(b.stream.end(), whole.begin(), whole.end());
    b.lastId = id;
  }
  return b;
}

// Hands what a connection frames to the manager, as the protocol client does for pushes.
class ToManager : public RNCFPConnectionDelegate {
 public:
  void onConnectionReceive(RNCFPConnection&, std::span<const uint8_t> data,
                           const _RNCFPHeader& header, std::span<const uint8_t> body) override {
    MsgClientMng::sharedMsgClientMng().onReceive(data, header, body);
  }
};

template <class Each>
void frame(const Bytes& stream, Each&& each) {
  PDUFramer framer;
  for (size_t at = 0; at < stream.size(); at += kChunk) {
    framer.splitPacket(std::span(stream).subspan(at, std::min(kChunk, stream.size() - at)),
                       [&](std::span<const uint8_t> whole, const _RNCFPHeader&,
                           std::span<const uint8_t>) { each(whole); });
  }
}

void receive(const Batch& b) {
  static auto delegate = std::make_shared<ToManager>();
  static auto connection = RNCFPConnection::create(delegate);
  for (size_t at = 0; at < b.stream.size(); at += kChunk)
    connection->splitPacket(
        std::span(b.stream).subspan(at, std::min(kChunk, b.stream.size() - at)));
}

void decodeOnly(const Batch& b) {
  frame(b.stream, [](std::span<const uint8_t> whole) {
    MsgToClientPDU pdu;
    benchmark::DoNotOptimize(pdu.decode(whole));
    benchmark::DoNotOptimize(pdu.m_Content.data());
  });
}

// The handler's reads and writes on the same rows: the duplicate check, the group's hash, then
// the conversation row and the record, each replaced and committed on its own.
void decodeAndStoreRaw(const Batch& b) {
  static sqlite3_stmt* getMsg =
      prepare("SELECT \"uuid\", \"account_id\" FROM \"Msg_detail\" WHERE \"uuid\" = ? LIMIT 1");
  static sqlite3_stmt* getGroup = prepare(
      "SELECT \"uuid\", \"name\", \"member_hash\", \"type\", \"model\", \"Z_PK\" FROM "
      "\"Msg_group\" WHERE \"uuid\" = ? LIMIT 1");
  static sqlite3_stmt* delList =
      prepare("DELETE FROM \"Msg_list\" WHERE \"account_id\" = ? AND \"to_id\" = ?");
  static sqlite3_stmt* insList = prepare(
      "INSERT INTO \"Msg_list\" (\"to_id\", \"to_type\", \"account_id\", \"modify_time\", "
      "\"contact_modify_time\") VALUES (?,?,?,?,?)");
  static sqlite3_stmt* delMsg = prepare("DELETE FROM \"Msg_detail\" WHERE \"uuid\" = ?");
  static sqlite3_stmt* insMsg = prepare(
      "INSERT INTO \"Msg_detail\" (\"uuid\", \"account_id\", \"from_account_id\", \"to_type\", "
      "\"to_id\", \"is_out\", \"msg_type\", \"content\", \"videoContent\", \"receive_time\", "
      "\"is_readed\", \"sent_status\", \"voice_length\", \"file_name\", \"num\") "
      "VALUES (?,?,?,?,?,2,?,?,NULL,?,0,0,NULL,NULL,NULL)");
  frame(b.stream, [](std::span<const uint8_t> whole) {
    MsgToClientPDU p;
    if (!p.decode(whole)) std::abort();
    const std::string id = p.getMsgId(), group = p.getGroupId();
    const double time = BaseDao::toStoreTime(p.getSendTime());
    bindText(getMsg, 1, id);
    run(getMsg, "select message");
    bindText(getGroup, 1, group);
    run(getGroup, "select group");
    check(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    bindText(delList, 1, peer::kWangId);
    bindText(delList, 2, group);
    run(delList, "delete row");
    bindText(insList, 1, group);
    sqlite3_bind_int(insList, 2, p.m_ToType);
    bindText(insList, 3, peer::kWangId);
    sqlite3_bind_double(insList, 4, time);
    sqlite3_bind_double(insList, 5, time);
    run(insList, "insert row");
    check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
    check(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    bindText(delMsg, 1, id);
    run(delMsg, "delete message");
    bindText(insMsg, 1, id);
    bindText(insMsg, 2, peer::kWangId);
    bindText(insMsg, 3, p.getFromAccountId());
    sqlite3_bind_int(insMsg, 4, p.m_ToType);
    bindText(insMsg, 5, group);
    sqlite3_bind_int(insMsg, 6, p.m_MsgType);
    bindText(insMsg, 7, std::string(p.m_Content.begin(), p.m_Content.end()));
    sqlite3_bind_double(insMsg, 8, time);
    run(insMsg, "insert message");
    check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
  });
}

template <class Fn>
double secondsOf(Fn&& fn) {
  auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Each round times the path on a fresh batch; the two baselines run on fresh batches of their own
// in the same round, untimed by the framework and timed here, so the ratios share the conditions.
void BM_ReceivePath(benchmark::State& state) {
  setUpOnce();
  double path = 0, rawStore = 0, decode = 0;
  std::string lastId;
  for (auto _ : state) {
    state.PauseTiming();
    const Batch b = nextBatch();
    state.ResumeTiming();
    path += secondsOf([&] { receive(b); });
    state.PauseTiming();
    lastId = b.lastId;
    const Batch r = nextBatch(), d = nextBatch();
    rawStore += secondsOf([&] { decodeAndStoreRaw(r); });
    decode += secondsOf([&] { decodeOnly(d); });
    state.ResumeTiming();
  }
  if (!MsgDetailDao::hasMsgById(lastId)) {
    state.SkipWithError("the pushes were not stored");
    return;
  }
  const double pushes = static_cast<double>(state.iterations()) * kBatch;
  state.SetItemsProcessed(static_cast<int64_t>(pushes));
  state.counters["us_per_push"] = path * 1e6 / pushes;
  state.counters["vs_raw"] = path / rawStore;
  state.counters["vs_decode"] = path / decode;
}
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond)->Iterations(25);

void BM_Baseline_DecodeOnly(benchmark::State& state) {
  const Batch b = nextBatch();
  for (auto _ : state) decodeOnly(b);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_Baseline_DecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace
