// 64 MiB downloads and uploads through HttpRequest beside a bare libcurl easy transfer of the same
// body to or from a file, against the same peer running in its own process (so the resident
// memory figures are the client's). Goals: time within 1.25x of the baseline; resident memory
// growth during a transfer below 1/16 of the body (bodies are streamed, never held whole).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/HttpRequest.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "testpeer/HttpServer.h"

namespace {

namespace fs = std::filesystem;
// 64 << 20 = 67,108,864 bytes.
constexpr size_t kBody = 64u << 20;
std::string g_base;
fs::path g_dir;

// The second field of /proc/self/statm is the resident page count, and it is multiplied by the
// page size. Returns 0 if the file cannot be read.
long residentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// The peer in a child process, forked before any thread of this program exists.
struct PeerProcess {
  // A value of -1 means no child was started, and the destructor then does not wait for one.
  pid_t pid = -1;
  int stopPipe[2] = {-1, -1};
  // The child sends its chosen port back through portPipe. The parent keeps only the write end of
  // stopPipe, and closing it later gives the child end-of-file, which is the stop signal.
  PeerProcess() {
    int portPipe[2];
    // If a pipe fails, pid stays -1 and g_base stays empty, so every request in the run fails.
    if (pipe(portPipe) != 0 || pipe(stopPipe) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(portPipe[0]);
      close(stopPipe[1]);
      ql::peer::HttpServer server;
      server.setDefaultSignature(ql::peer::SignatureRule::none());
      // Zero bytes, except that each 4096-byte block starts with its block index cast to char.
      std::string body(kBody, '\0');
      for (size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>(i / 4096);
      server.reply("GET", "/big.bin",
                   ql::peer::Reply::bytes(std::move(body), "application/octet-stream"));
      server.route("POST", "/upload.htm", [&server](const ql::peer::Request&) {
        server.clearLog();  // the log would otherwise keep every uploaded body
        return ql::peer::Reply::success();
      });
      uint16_t port = server.start();
      if (write(portPipe[1], &port, sizeof port) != sizeof port) _exit(1);
      char c;
      // read returns 0 once the parent closes its write end, and -1 on error; either one ends the
      // wait.
      while (read(stopPipe[0], &c, 1) > 0) {
      }
      server.stop();
      // _exit skips static destructors, so the child's copy of g_peer neither removes g_dir nor
      // waits.
      _exit(0);
    }
    close(portPipe[1]);
    close(stopPipe[0]);
    uint16_t port = 0;
    // The parent blocks here until the child has started its server and sent the port.
    if (read(portPipe[0], &port, sizeof port) == sizeof port) {
      g_base = "http://127.0.0.1:" + std::to_string(port);
    }
    close(portPipe[0]);
    g_dir = fs::temp_directory_path() / ("qingluo-http-bench-" + std::to_string(getpid()));
    fs::create_directories(g_dir);
    // The upload source is kBody bytes of 'u', written once and shared by both upload benchmarks.
    std::ofstream(g_dir / "upload.bin", std::ios::binary) << std::string(kBody, 'u');
  }
  // Closing the write end lets the child leave its read loop and stop the server; waitpid then
  // reaps the child.
  ~PeerProcess() {
    if (pid > 0) {
      close(stopPipe[1]);
      waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  }
};
// A namespace-scope object, so the fork happens during static initialisation, before main starts
// any thread.
PeerProcess g_peer;

// Reports the worst growth in MiB, and reports iterations * kBody bytes so the library can show
// throughput.
void report(benchmark::State& state, long growth) {
  state.counters["rss_growth_MiB"] = static_cast<double>(growth) / (1 << 20);
  state.counters["body_MiB"] = static_cast<double>(kBody) / (1 << 20);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBody));
}

void BM_HttpRequestDownload(benchmark::State& state) {
  ql::platform::Logger::setLevel(ql::platform::LogLevel::Error);  // no per-chunk progress lines
  auto& loop = ql::platform::MainLoop::main();
  long growth = 0;
  for (auto _ : state) {
    // Each iteration measures from its own starting figure, and `growth` keeps the largest rise
    // seen in any progress callback across all iterations.
    const long start = residentBytes();
    bool done = false, ok = false;
    ql::HttpRequest::sharedHttpRequest().download(
        g_base + "/big.bin", std::nullopt, g_dir / "client.bin",
        [&](int64_t, int64_t) { growth = std::max(growth, residentBytes() - start); },
        [&](bool success, std::optional<ql::Json>) { done = true, ok = success; });
    // Pumps the main loop until the completion callback runs, for at most 120 s. On timeout `ok`
    // stays false and the benchmark is marked skipped.
    loop.runUntil([&] { return done; }, std::chrono::seconds(120));
    if (!ok) state.SkipWithError("download failed");
  }
  report(state, growth);
}

// libcurl passes a size of 1, so the item count fwrite returns equals the bytes written. A short
// write makes curl stop the transfer with an error.
size_t toFile(char* p, size_t s, size_t n, void* f) {
  return std::fwrite(p, s, n, static_cast<FILE*>(f));
}

// Keeps in `second` the largest resident rise above the start value in `first`. Returning 0 lets
// the transfer continue.
int curlProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* pair = static_cast<std::pair<long, long>*>(data);
  pair->second = std::max(pair->second, residentBytes() - pair->first);
  return 0;
}

void BM_Baseline_CurlDownload(benchmark::State& state) {
  long growth = 0;
  for (auto _ : state) {
    std::pair<long, long> rss{residentBytes(), 0};
    FILE* f = std::fopen((g_dir / "baseline.bin").c_str(), "wb");
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, (g_base + "/big.bin").c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
    // The transfer callback is called only when NOPROGRESS is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, curlProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &rss);
    if (curl_easy_perform(c) != CURLE_OK) state.SkipWithError("curl failed");
    curl_easy_cleanup(c);
    std::fclose(f);
    growth = std::max(growth, rss.second);
  }
  report(state, growth);
}

void BM_HttpRequestUpload(benchmark::State& state) {
  ql::platform::Logger::setLevel(ql::platform::LogLevel::Error);
  auto& loop = ql::platform::MainLoop::main();
  long growth = 0;
  for (auto _ : state) {
    const long start = residentBytes();
    bool done = false, ok = false;
    ql::HttpRequest::sharedHttpRequest().upload(
        g_base + "/upload.htm", std::nullopt,
        {ql::UploadFile::file((g_dir / "upload.bin").string(), "upload.bin")},
        [&](int64_t, int64_t) { growth = std::max(growth, residentBytes() - start); },
        [&](bool success, std::optional<ql::Json>) { done = true, ok = success; });
    loop.runUntil([&] { return done; }, std::chrono::seconds(120));
    if (!ok) state.SkipWithError("upload failed");
  }
  report(state, growth);
}

// Claims every byte was handled, so curl takes the response body without failing.
size_t discard(char*, size_t s, size_t n, void*) { return s * n; }

void BM_Baseline_CurlUpload(benchmark::State& state) {
  long growth = 0;
  for (auto _ : state) {
    std::pair<long, long> rss{residentBytes(), 0};
    CURL* c = curl_easy_init();
    // One form field, "fileItem", whose data curl reads from the upload file on disk.
    curl_mime* mime = curl_mime_init(c);
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, "fileItem");
    curl_mime_filedata(part, (g_dir / "upload.bin").c_str());
    curl_mime_type(part, "image/jpeg");
    curl_easy_setopt(c, CURLOPT_URL, (g_base + "/upload.htm").c_str());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, curlProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &rss);
    if (curl_easy_perform(c) != CURLE_OK) state.SkipWithError("curl failed");
    curl_mime_free(mime);
    curl_easy_cleanup(c);
    growth = std::max(growth, rss.second);
  }
  report(state, growth);
}

// Uses real time because the transfers run on the loop and in another process, where CPU time of
// the timing thread would miss most of the work.
BENCHMARK(BM_HttpRequestDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Baseline_CurlDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_HttpRequestUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Baseline_CurlUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
