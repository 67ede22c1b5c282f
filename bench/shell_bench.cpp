// Cold start to the main frame: a fresh process runs the class initialisation and the launch
// through AppDelegate (stored user record with automatic login, intro already seen, the welcome
// timer fired at once by the manual clock, replies not awaited) until the main frame's view is
// loaded on top of the stack, against a store file of 100,000 chat messages in 300
// conversations. Baseline: a fresh process that opens the same file with raw sqlite3 and the
// same pragmas and reads one indexed page of 20 messages. Each sample forks; "vs_raw" is ours
// over the baseline, timed interleaved. Nothing at start-up may scale with the stored messages.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "account/LoginTask.h"
#include "bench/RawSqlite.h"
#include "foundation/SecurityUtils.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/MsgNotice.h"
#include "platform/config/Config.h"
#include "platform/loop/MainLoop.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Application.h"
#include "platform/settings/Settings.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "store/ObjectStore.h"
#include "testpeer/Peer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ql::bench::bindText;
using ql::bench::check;
using ql::bench::prepare;
using ql::bench::raw;

constexpr int kConversations = 300;
constexpr int kMessages = 100'000;
constexpr double kBaseTime = 1'773'100'800.0;
fs::path benchRoot;
fs::path storeFile;

void cleanUp() {
  std::error_code ec;
  fs::remove_all(benchRoot, ec);
}

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  benchRoot = fs::temp_directory_path() / ("ql-shell-bench-" + std::to_string(::getpid()));
  ql::platform::Sandbox::current().setRoot(benchRoot);
  std::atexit(cleanUp);
  ql::platform::Config::shared().load();
  if (!ql::ObjectStore::shared().open()) std::abort();
  storeFile = ql::ObjectStore::shared().path();
  ql::ObjectStore::shared().close();
  check(sqlite3_open_v2(storeFile.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), "open");
  check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), "begin");
  sqlite3_stmt* insert = prepare(
      "INSERT INTO \"Msg_detail\" (\"uuid\", \"account_id\", \"from_account_id\", \"to_type\", "
      "\"to_id\", \"is_out\", \"msg_type\", \"content\", \"receive_time\", \"is_readed\", "
      "\"sent_status\") VALUES (?,?,?,1,?,2,1,?,?,1,0)");
  for (int m = 0; m < kMessages; ++m) {
    const std::string peer = "peer" + std::to_string(m % kConversations);
    const std::string uuid = "m" + std::to_string(m);
    bindText(insert, 1, uuid);
    bindText(insert, 2, "a1000000000000000000000000000001");
    bindText(insert, 3, peer);
    bindText(insert, 4, peer);
    bindText(insert, 5, "一条消息 " + uuid);
    sqlite3_bind_double(insert, 6, kBaseTime + m);
    check(sqlite3_step(insert), "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
  sqlite3_close_v2(raw);
  raw = nullptr;

  ql::LoginedUser user;
  user.accountId = "a1000000000000000000000000000001";
  user.userId = "U1";
  user.name = "王芳";
  user.ownerType = "2";
  user.autoLogin = "true";
  ql::LoginedUser::saveLoginedUserToFile(user);
  ql::LoginedUser::forgetCurrent();
  ql::platform::Settings::standard().setBool("intro_screen_viewed", true);
}

// Runs `body` in a fresh process; aborts when it fails, so a broken sample never reads fast.
void inFreshProcess(const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body() ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a sample failed\n");
    std::abort();
  }
}

void coldStart() {
  inFreshProcess([] {
    auto& loop = ql::platform::MainLoop::main();
    loop.useManualClock();
    // Replies are not awaited: the statistics upload goes nowhere.
    ql::platform::Config::shared().set("statisticsCollector", "http://127.0.0.1:9");
    ql::AppDelegate::shared();
    if (!ql::platform::Application::shared().launch()) return false;
    loop.advance(2.0);
    auto main = ql::MainControllerV2::sharedMainController();
    return ql::AppDelegate::getNavController()->topViewController() == main &&
           main->isViewLoaded() && main->isLogined();
  });
}

void rawStart() {
  inFreshProcess([] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      return false;
    }
    raw = db;
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), "wal");
    check(sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), "sync");
    sqlite3_stmt* st = prepare(ql::MsgDetailDao::olderPageSql());
    bindText(st, 1, "a1000000000000000000000000000001");
    bindText(st, 2, "peer7");
    sqlite3_bind_double(st, 3, kBaseTime + kMessages);
    bindText(st, 4, "~");
    sqlite3_bind_int64(st, 5, 20);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return rows == 20;
  });
}

double ratio(const std::function<void()>& a, const std::function<void()>& b, int rounds) {
  Clock::duration ta{}, tb{};
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    a();
    auto t1 = Clock::now();
    b();
    tb += Clock::now() - t1;
    ta += t1 - t0;
  }
  return std::chrono::duration<double>(ta).count() / std::chrono::duration<double>(tb).count();
}

void BM_Shell_ColdStartToMainFrame(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) coldStart();
  state.counters["vs_raw"] = ratio(coldStart, rawStart, 20);
}
BENCHMARK(BM_Shell_ColdStartToMainFrame)->Unit(benchmark::kMillisecond);

void BM_Raw_ColdStartToMainFrame(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) rawStart();
}
BENCHMARK(BM_Raw_ColdStartToMainFrame)->Unit(benchmark::kMillisecond);

// --- Resident memory of the client after the launch, the demo teacher's login and the message
// client's login, beside the same process's VmRSS before the launch. The peer runs in its own
// process. Counters in MiB: rss_before, rss_after and the difference (goal: under 40).

long vmRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

std::string readLine(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

void writeLine(int fd, const std::string& line) {
  const std::string out = line + "\n";
  if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) std::abort();
}

// The peer in a child process: its addresses and the demo teacher's sign-in on one JSON line.
pid_t startPeer(int out) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ql::peer::Peer service;
  service.pointConfig();
  const std::string teacher = "a1000000000000000000000000000001";
  ql::Json line = ql::Json::object();
  for (const char* key : {"appServer", "portal", "resourceHost", "msgServerHost", "msgServerPort",
                          "statisticsCollector"}) {
    line[key] = *ql::platform::Config::shared().value(key);
  }
  line["username"] = service.school().user(teacher)->value("username", "");
  line["password"] = service.school().password(teacher);
  writeLine(out, line.dump());
  ::pause();  // until killed
  ::_exit(0);
}

void BM_Shell_ResidentMemoryAfterLogin(benchmark::State& state) {
  setUpOnce();
  double before = 0, after = 0;
  for (auto _ : state) {
    int toClient[2], fromClient[2];
    if (::pipe(toClient) != 0 || ::pipe(fromClient) != 0) std::abort();
    const pid_t peerPid = startPeer(toClient[1]);
    const pid_t client = ::fork();
    if (client == 0) {
      const long start = vmRssKiB();
      const ql::Json peer = ql::Json::parse(readLine(toClient[0]));
      auto& config = ql::platform::Config::shared();
      for (const auto& [key, value] : peer.items()) config.set(key, value);
      ql::platform::Sandbox::current().setRoot(benchRoot / "memory");
      auto& loop = ql::platform::MainLoop::main();
      ql::AppDelegate::shared();
      ql::platform::Application::shared().launch();
      bool done = false, ok = false;
      auto task = std::make_shared<ql::LoginTask>();
      task->doLoginByUsername(peer["username"], peer["password"], [&](bool success, auto users) {
        done = true;
        ok = success && users && !users->empty();
        if (ok) ql::LoginedUser::setLoginedUserAndSaveToFile(users->front());
      });
      loop.runUntil([&] { return done; }, std::chrono::seconds(20));
      if (!ok) ::_exit(1);
      bool online = false;
      auto token = ql::platform::NotificationCenter::defaultCenter().addObserver(
          ql::kLoginRespNotification, [&](const auto&) { online = true; });
      const std::string me = *ql::LoginedUser::getLoginedUser()->accountId;
      ql::MsgClientMng::sharedMsgClientMng().initByUserName(me,
                                                            ql::SecurityUtils::md5HexDigest(me));
      loop.runUntil([&] { return online; }, std::chrono::seconds(20));
      if (!online) ::_exit(1);
      writeLine(fromClient[1], std::to_string(start) + " " + std::to_string(vmRssKiB()));
      ::_exit(0);
    }
    const std::string line = readLine(fromClient[0]);
    int status = 0;
    ::waitpid(client, &status, 0);
    ::kill(peerPid, SIGKILL);
    ::waitpid(peerPid, nullptr, 0);
    for (int fd : {toClient[0], toClient[1], fromClient[0], fromClient[1]}) ::close(fd);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line.empty()) {
      std::fprintf(stderr, "the client did not log in\n");
      std::abort();
    }
    before = std::strtol(line.c_str(), nullptr, 10) / 1024.0;
    after = std::strtol(line.c_str() + line.find(' '), nullptr, 10) / 1024.0;
  }
  state.counters["rss_before_mb"] = before;
  state.counters["rss_after_mb"] = after;
  state.counters["diff_mb"] = after - before;
}
BENCHMARK(BM_Shell_ResidentMemoryAfterLogin)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
