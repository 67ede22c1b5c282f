// The message client's receive path end to end: the local peer's message server pushes a batch of
// group chat messages over loopback to a logged-in client, which reads the socket, frames,
// decodes, stores (the record and the conversation row in the SQLite store), acknowledges and
// announces each; the clock stops when the peer has counted every acknowledgement. Beside it, in
// the same rounds on the same store file: raw sqlite3 single-row inserts of the same rows (each
// push's conversation row and message record, one statement and one commit each), and the same
// pushes framed and decoded only. Counters: "path_per_s", "raw_per_s" and "decode_per_s" are
// pushes per second; "vs_raw" is the path's rate over raw SQLite's in the median round (the
// goal: at least 0.8).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/RawSqlite.h"
#include "foundation/SecurityUtils.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/RNCFPClient.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/PDUFramer.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Application.h"
#include "store/BaseDao.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/ObjectStore.h"
#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Peer.h"

namespace {

namespace fs = std::filesystem;
using namespace ql;
using Clock = std::chrono::steady_clock;

constexpr size_t kChunk = 64 * 1024;  // what one socket read delivers at most
constexpr int kBatch = 500;           // pushes per measured round
constexpr auto kRoundLimit = std::chrono::seconds(60);
const std::string& kMe = peer::kWangId;
const std::string& kSender = peer::kLiId;
const std::string kGroup = "g3010100000000000000000000000001";

using ql::bench::bindText;
using ql::bench::check;
using ql::bench::prepare;
using ql::bench::raw;
fs::path benchRoot;
std::string groupHash;
std::unique_ptr<peer::Peer> server;
std::atomic<size_t> acks{0};
std::atomic<size_t> awaited{0};

void cleanUp() {
  if (server) server->stop();
  ObjectStore::shared().close();
  if (raw) sqlite3_close_v2(raw);
  std::error_code ec;
  fs::remove_all(benchRoot, ec);
}

// A store with the logged-in account and its class group (so no push asks for the members), a
// raw connection on the same file, and the client logged in to the local peer, whose message
// server counts the acknowledgements.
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
  me->accountId = kMe;
  LoginedUser::setLoginedUser(me);
  platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
  groupHash = peer::memberHash({kMe, kSender});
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

  server = std::make_unique<peer::Peer>(peer::PeerOptions{.demoSchool = false});
  server->pointConfig();
  auto& msg = server->msg();
  msg.setLoginResult(0);
  msg.setHandler(peer::cmd::kMsgToClientResp, [](peer::MsgConnection&, const peer::Frame&) {
    // The last acknowledgement wakes the main loop at once instead of at its next poll.
    if (++acks == awaited.load()) platform::MainLoop::main().post([] {});
  });
  auto& mng = MsgClientMng::sharedMsgClientMng();
  if (!mng.initByUserName(kMe, SecurityUtils::md5HexDigest(kMe)) ||
      !platform::MainLoop::main().runUntil(
          [&] { return mng.rncfclient().isLoginAccepted() && msg.readyCount() == 1; })) {
    std::fprintf(stderr, "the client did not log in to the local peer\n");
    std::abort();
  }
}

// kBatch group text pushes of chat size, each with a message id never used before, as the peer
// writes them, and the same messages decoded (the rows the baseline inserts).
struct Batch {
  std::string stream;
  std::vector<MsgToClientPDU> pushes;
};
Batch nextBatch() {
  static uint64_t counter = 0;
  Batch b;
  for (int i = 0; i < kBatch; ++i) {
    char id[33];
    std::snprintf(id, sizeof id, "m%031llu", static_cast<unsigned long long>(++counter));
    peer::PushedMessage m;
    m.fromAccountId = kSender;
    m.toType = peer::kToGroup;
    m.groupId = kGroup;
    m.memberHash = groupHash;
    m.content = "明天上午九点在学校礼堂召开家长会，请各位家长准时参加，谢谢配合。";
    m.sendTimeMs = 1'773'100'800'000 + static_cast<int64_t>(counter);
    m.msgId = id;
    m.toAccountId = kMe;
    const std::string whole = peer::buildPush(m);
    b.stream += whole;
    MsgToClientPDU pdu;
    if (!pdu.decode(std::span(reinterpret_cast<const uint8_t*>(whole.data()), whole.size())))
      std::abort();
    b.pushes.push_back(std::move(pdu));
  }
  return b;
}

// The peer pushes the batch; true once it has counted every acknowledgement.
bool receive(const Batch& b) {
  const size_t target = acks.load() + b.pushes.size();
  awaited = target;
  server->msg().send(b.stream);
  return platform::MainLoop::main().runUntil([&] { return acks.load() >= target; }, kRoundLimit);
}

void decodeOnly(const Batch& b) {
  PDUFramer framer;
  const auto* bytes = reinterpret_cast<const uint8_t*>(b.stream.data());
  for (size_t at = 0; at < b.stream.size(); at += kChunk) {
    framer.splitPacket(
        std::span(bytes + at, std::min(kChunk, b.stream.size() - at)),
        [](std::span<const uint8_t> whole, const _RNCFPHeader&, std::span<const uint8_t>) {
          MsgToClientPDU pdu;
          benchmark::DoNotOptimize(pdu.decode(whole));
          benchmark::DoNotOptimize(pdu.m_Content.data());
        });
  }
}

// The baseline's rows lie beside the path's, never in their way.
std::string besidePath(const std::string& id) {
  std::string key = "r";
  key += id;
  return key;
}

// The rows the path stores for each push, the conversation row and the message record, as
// single-row inserts with a commit each.
void insertRaw(const Batch& b) {
  static sqlite3_stmt* insList = prepare(
      "INSERT INTO \"Msg_list\" (\"to_id\", \"to_type\", \"account_id\", \"modify_time\", "
      "\"contact_modify_time\") VALUES (?,?,?,?,?)");
  static sqlite3_stmt* insMsg = prepare(
      "INSERT INTO \"Msg_detail\" (\"uuid\", \"account_id\", \"from_account_id\", \"to_type\", "
      "\"to_id\", \"is_out\", \"msg_type\", \"content\", \"receive_time\", \"is_readed\", "
      "\"sent_status\") VALUES (?,?,?,?,?,0,?,?,?,0,0)");
  for (const auto& p : b.pushes) {
    const double time = BaseDao::toStoreTime(p.getSendTime());
    bindText(insList, 1, besidePath(p.getGroupId()));
    sqlite3_bind_int(insList, 2, p.m_ToType);
    bindText(insList, 3, kMe);
    sqlite3_bind_double(insList, 4, time);
    sqlite3_bind_double(insList, 5, time);
    check(sqlite3_step(insList), "insert conversation row");
    sqlite3_reset(insList);
    bindText(insMsg, 1, besidePath(p.getMsgId()));
    bindText(insMsg, 2, kMe);
    bindText(insMsg, 3, p.getFromAccountId());
    sqlite3_bind_int(insMsg, 4, p.m_ToType);
    bindText(insMsg, 5, p.getGroupId());
    sqlite3_bind_int(insMsg, 6, p.m_MsgType);
    bindText(insMsg, 7, std::string(p.m_Content.begin(), p.m_Content.end()));
    sqlite3_bind_double(insMsg, 8, time);
    check(sqlite3_step(insMsg), "insert message");
    sqlite3_reset(insMsg);
  }
}

template <class Fn>
double secondsOf(Fn&& fn) {
  auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Each round times the path on a fresh batch; the two baselines run on fresh batches of their own
// in the same round, untimed by the framework and timed here, so the rates share the conditions.
void BM_ReceivePath(benchmark::State& state) {
  setUpOnce();
  double path = 0, rawStore = 0, decode = 0;
  std::vector<double> roundRatios;
  std::string lastId;
  for (auto _ : state) {
    state.PauseTiming();
    const Batch b = nextBatch();
    state.ResumeTiming();
    bool acknowledged = false;
    const double seconds = secondsOf([&] { acknowledged = receive(b); });
    path += seconds;
    state.PauseTiming();
    if (!acknowledged) {
      state.SkipWithError("the peer did not count every acknowledgement");
      break;
    }
    lastId = b.pushes.back().getMsgId();
    const Batch r = nextBatch(), d = nextBatch();
    const double rawSeconds = secondsOf([&] { insertRaw(r); });
    rawStore += rawSeconds;
    roundRatios.push_back(rawSeconds / seconds);
    decode += secondsOf([&] { decodeOnly(d); });
    state.ResumeTiming();
  }
  if (state.error_occurred()) return;
  if (!MsgDetailDao::hasMsgById(lastId)) {
    state.SkipWithError("the pushes were not stored");
    return;
  }
  const double pushes = static_cast<double>(state.iterations()) * kBatch;
  state.SetItemsProcessed(static_cast<int64_t>(pushes));
  state.counters["path_per_s"] = pushes / path;
  state.counters["raw_per_s"] = pushes / rawStore;
  state.counters["decode_per_s"] = pushes / decode;
  // The median round: one round slowed by the rest of the machine does not move it.
  std::sort(roundRatios.begin(), roundRatios.end());
  state.counters["vs_raw"] = roundRatios[roundRatios.size() / 2];
}
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond)->Iterations(25)->UseRealTime();

void BM_Raw_SingleRowInsert(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) {
    state.PauseTiming();
    const Batch b = nextBatch();
    state.ResumeTiming();
    insertRaw(b);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_Raw_SingleRowInsert)->Unit(benchmark::kMillisecond)->Iterations(25)->UseRealTime();

void BM_Baseline_DecodeOnly(benchmark::State& state) {
  const Batch b = nextBatch();
  for (auto _ : state) decodeOnly(b);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_Baseline_DecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace
