/*
 * send() wraps each request in a Transfer, queues it under a mutex and wakes the single network
 * thread. That thread moves queued transfers into libcurl's multi handle and drives them. It hands
 * each finished, failed or cancelled transfer to finish(), which turns the outcome into an
 * HttpResponse and frees the curl resources. The libcurl callbacks fill the Transfer on the
 * network thread. Progress reports and the completion are posted to the main loop, where the
 * operation is marked finished and the in-flight count drops.
 */
#include "platform/http/HttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"

namespace ql::platform {

// Other, and any value outside the enum, fall through to "other".
const char* httpErrorKindName(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::None:
      return "none";
    case HttpErrorKind::NotConnected:
      return "not connected";
    case HttpErrorKind::CannotFindHost:
      return "cannot find host";
    case HttpErrorKind::Refused:
      return "refused";
    case HttpErrorKind::TimedOut:
      return "timed out";
    case HttpErrorKind::Tls:
      return "tls";
    case HttpErrorKind::Cancelled:
      return "cancelled";
    case HttpErrorKind::LocalFile:
      return "local file";
    case HttpErrorKind::Other:
      break;
  }
  return "other";
}

std::string HttpResponse::mediaType() const {
  // An empty content type gives "". Otherwise everything before the first ';' is kept, then
  // trimmed and lower-cased.
  std::string t = contentType.substr(0, contentType.find(';'));
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  t.erase(t.begin(), std::find_if(t.begin(), t.end(), notSpace));
  t.erase(std::find_if(t.rbegin(), t.rend(), notSpace).base(), t.end());
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t;
}

std::string percentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // Each byte is handled alone, so a multibyte UTF-8 character becomes one %XX per byte.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // Worked example: a space is 0x20, so high nibble 2 and low nibble 0 give "%20".
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

namespace {

// State for one request, owned through a unique_ptr from send() until finish(). Callbacks get its
// raw address, which stays fixed while the pointer moves between the queue, the map and finish().
// The destructor releases whatever start() managed to create.
struct Transfer {
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headerList = nullptr;
  HttpRequestData outgoing;
  HttpTransport::Completion completion;
  HttpOperationPtr op;
  HttpResponse response;
  FILE* out = nullptr;
  bool localFileError = false;
  bool tooLarge = false;
  // Last reported byte counts; -1 ensures the first nonzero report is posted.
  int64_t lastUp = -1, lastDown = -1;
  // libcurl writes its detailed message here, and finish() also writes the size-bound message into
  // it.
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  ~Transfer() {
    if (out) std::fclose(out);
    if (mime) curl_mime_free(mime);
    if (headerList) curl_slist_free_all(headerList);
    if (easy) curl_easy_cleanup(easy);
  }
};

size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  // Example: with a bound of 100 and 90 bytes already kept, a 20-byte chunk makes 110 > 100, so
  // the whole chunk is refused.
  if (t->outgoing.maxBodyBytes &&
      t->response.bytesReceived + static_cast<int64_t>(len) > *t->outgoing.maxBodyBytes) {
    // Returning fewer bytes than given makes libcurl fail with a write error. finish() checks
    // tooLarge before the code, so the result is Other, not LocalFile.
    t->tooLarge = true;
    return 0;  // aborts the transfer before a byte past the bound is kept
  }
  t->response.bytesReceived += static_cast<int64_t>(len);
  if (t->out) {
    if (std::fwrite(data, 1, len, t->out) != len) {
      // Flagged so finish() reports LocalFile whatever code libcurl ends with.
      t->localFileError = true;
      return 0;  // aborts the transfer
    }
    return len;
  }
  // Without downloadTo the body accumulates in memory.
  t->response.body.append(data, len);
  return len;
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  std::string line(data, len);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // Status lines start with "HTTP/". Blank lines and other lines without a colon are skipped. The
  // value loses its leading spaces and tabs, and the name is kept as sent.
  if (line.rfind("HTTP/", 0) == 0) {
    t->response.headers.clear();  // a new response (after a redirect or 100-continue)
  } else if (auto colon = line.find(':'); colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    t->response.headers.emplace_back(line.substr(0, colon), value);
  }
  return len;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
               curl_off_t ulNow) {
  auto* t = static_cast<Transfer*>(user);
  // A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, so a cancel takes effect
  // at the next progress call.
  if (t->op->isCancelled()) return 1;
  auto& loop = MainLoop::main();
  // Repeats of the same count, and the all-zero calls before any data, are not posted. The
  // callback is copied into the task, so the task never touches the Transfer, which may already be
  // freed when it runs.
  if (t->outgoing.uploadProgress && ulNow != t->lastUp && (ulNow > 0 || ulTotal > 0)) {
    t->lastUp = ulNow;
    loop.post([cb = t->outgoing.uploadProgress, ulNow, ulTotal] { cb(ulNow, ulTotal); });
  }
  if (t->outgoing.downloadProgress && dlNow != t->lastDown && (dlNow > 0 || dlTotal > 0)) {
    t->lastDown = dlNow;
    loop.post([cb = t->outgoing.downloadProgress, dlNow, dlTotal] { cb(dlNow, dlTotal); });
  }
  return 0;
}

HttpErrorKind kindOf(CURLcode code, long osErrno) {
  switch (code) {
    case CURLE_OK:
      return HttpErrorKind::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpErrorKind::CannotFindHost;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpErrorKind::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return HttpErrorKind::Tls;
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpErrorKind::Cancelled;
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
      return HttpErrorKind::LocalFile;
    case CURLE_COULDNT_CONNECT:
      // libcurl gives one code for every failed connect. The OS error tells a missing route or a
      // down network apart from a peer that refused, for example with ECONNREFUSED.
      if (osErrno == ENETUNREACH || osErrno == EHOSTUNREACH || osErrno == ENETDOWN)
        return HttpErrorKind::NotConnected;
      return HttpErrorKind::Refused;
    default:
      return HttpErrorKind::Other;
  }
}

}  // namespace

// incoming is filled by send() from any thread and is guarded by mutex together with caBundle.
// running is touched only by the network thread, keyed by easy handle. inFlight rises in send()
// and falls on the main loop.
struct HttpTransport::Impl {
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> incoming;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
  std::atomic<size_t> inFlight{0};
  std::string caBundle;
  CURLM* multi = nullptr;
  std::thread thread;
  std::atomic<bool> stopping{false};

  void runNetworkThread();
  bool start(Transfer& t);
  void finish(std::unique_ptr<Transfer> t, CURLcode code);
};

HttpTransport& HttpTransport::shared() {
  static HttpTransport* transport = new HttpTransport();  // lives until the process ends
  return *transport;
}

HttpTransport::HttpTransport() : impl_(std::make_unique<Impl>()) {
  // Global init comes before the multi handle, and the thread starts last, so it never sees a null
  // multi.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  impl_->thread = std::thread([this] { impl_->runNetworkThread(); });
}

HttpTransport::~HttpTransport() {
  // stopping is set before the wakeup so curl_multi_poll returns and the loop sees it. The join
  // comes before clearing running, so the thread no longer touches the map.
  impl_->stopping = true;
  curl_multi_wakeup(impl_->multi);
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->running.clear();
  curl_multi_cleanup(impl_->multi);
}

void HttpTransport::setCaBundle(const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->caBundle = path;
}

size_t HttpTransport::inFlight() const { return impl_->inFlight; }

HttpOperationPtr HttpTransport::send(HttpRequestData request, Completion completion) {
  auto t = std::make_unique<Transfer>();
  t->outgoing = std::move(request);
  t->completion = std::move(completion);
  t->op = std::make_shared<HttpOperation>();
  HttpOperationPtr op = t->op;
  // Counted before queuing, so inFlight() includes the request as soon as send() returns.
  ++impl_->inFlight;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->incoming.push_back(std::move(t));
  }
  // Interrupts the network thread's poll, so the request starts without waiting out the 100 ms.
  curl_multi_wakeup(impl_->multi);
  return op;
}

// Configures the easy handle from the request and adds it to the multi handle. A false return
// sends the transfer straight to finish(), with localFileError set when a local file was the
// cause.
bool HttpTransport::Impl::start(Transfer& t) {
  t.easy = curl_easy_init();
  if (!t.easy) return false;
  CURL* e = t.easy;
  const auto& s = t.outgoing;
  curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
  // libcurl must not use signals when it runs on a thread other than the main one.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  // Floored at 1 ms because 0 would mean no timeout to libcurl: 0 becomes 1 ms, and 0.2 becomes
  // 200 ms.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(std::max(s.timeoutSeconds, 0.001) * 1000));
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Loopback hosts bypass any proxy taken from the environment.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  {
    // caBundle can change from another thread through setCaBundle().
    std::lock_guard lock(mutex);
    if (!caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caBundle.c_str());
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  // &t stays valid because the Transfer lives on the heap behind its unique_ptr.
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);

  for (const auto& [k, v] : s.headers)
    t.headerList = curl_slist_append(t.headerList, (k + ": " + v).c_str());
  t.headerList = curl_slist_append(t.headerList, "Expect:");  // no 100-continue round trip

  // Multipart body. A method other than POST keeps the form body but sends the custom verb.
  if (!s.parts.empty()) {
    t.mime = curl_mime_init(e);
    for (const auto& p : s.parts) {
      curl_mimepart* part = curl_mime_addpart(t.mime);
      curl_mime_name(part, p.name.c_str());
      if (p.file) {
        // A part file that cannot be attached here ends the request as LocalFile before any
        // connection is made.
        if (curl_mime_filedata(part, p.file->c_str()) != CURLE_OK) {
          t.localFileError = true;
          return false;
        }
      } else {
        curl_mime_data(part, p.data.data(), p.data.size());
      }
      if (p.fileName) curl_mime_filename(part, p.fileName->c_str());
      if (p.contentType) curl_mime_type(part, p.contentType->c_str());
    }
    curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
    if (s.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, s.method.c_str());
  } else if (s.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (s.method == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
    // POSTFIELDS does not copy the bytes; they live in t.outgoing for the whole transfer.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.body.data());
  } else {
    // Other verbs, such as PUT or DELETE, send a body only when one is given.
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, s.method.c_str());
    if (!s.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.body.data());
    }
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

  // The download file is opened for writing only after all options are set. Failing to open it
  // ends the request as LocalFile.
  if (s.downloadTo) {
    t.out = std::fopen(s.downloadTo->c_str(), "wb");
    if (!t.out) {
      t.localFileError = true;
      return false;
    }
  }
  return curl_multi_add_handle(multi, e) == CURLM_OK;
}

// Reads status, OS errno and content type while the easy handle still exists, picks one error
// kind, then frees the Transfer and posts the completion.
void HttpTransport::Impl::finish(std::unique_ptr<Transfer> t, CURLcode code) {
  auto& r = t->response;
  long osErrno = 0;
  if (t->easy) {
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_getinfo(t->easy, CURLINFO_OS_ERRNO, &osErrno);
    char* ct = nullptr;
    if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_TYPE, &ct) == CURLE_OK && ct)
      r.contentType = ct;
  }
  if (t->out) {
    if (std::fclose(t->out) != 0) t->localFileError = true;
    t->out = nullptr;
  }
  // A cancel wins over a local file error, which wins over the size bound; only after those is the
  // libcurl code mapped. So a cancel caught in onProgress, or a write refused for size or disk,
  // keeps its own kind whatever code libcurl reports.
  if (t->op->isCancelled()) {
    r.error = HttpErrorKind::Cancelled;
  } else if (t->localFileError) {
    r.error = HttpErrorKind::LocalFile;
  } else if (t->tooLarge) {
    r.error = HttpErrorKind::Other;
    std::snprintf(t->errorBuffer, sizeof t->errorBuffer, "body larger than %lld bytes",
                  static_cast<long long>(*t->outgoing.maxBodyBytes));
  } else {
    r.error = kindOf(code, osErrno);
  }
  if (r.error != HttpErrorKind::None) {
    // Uses libcurl's detailed buffer if anything was written to it, else the generic text for the
    // code.
    r.errorMessage = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
    if (r.error == HttpErrorKind::LocalFile && r.errorMessage.empty())
      r.errorMessage = "local file";
  }
  auto completion = std::move(t->completion);
  auto op = t->op;
  HttpResponse response = std::move(r);
  t.reset();  // closes files and frees the handle before the completion sees them
  // finished_ is set before the completion runs, and inFlight drops on the main loop, so both
  // agree with what the caller has seen.
  MainLoop::main().post(
      [this, completion = std::move(completion), op, response = std::move(response)]() mutable {
        op->finished_ = true;
        --inFlight;
        if (completion) completion(std::move(response));
      });
}

void HttpTransport::Impl::runNetworkThread() {
  // Each pass takes new transfers, performs I/O, collects finished ones, sweeps cancelled ones,
  // then waits.
  while (!stopping) {
    std::deque<std::unique_ptr<Transfer>> fresh;
    {
      std::lock_guard lock(mutex);
      // Swapping empties incoming under a short lock, so send() can keep queuing meanwhile.
      fresh.swap(incoming);
    }
    for (auto& t : fresh) {
      // A request cancelled before it starts never opens a connection, but it still gets its one
      // completion through finish().
      if (t->op->isCancelled() || !start(*t)) {
        if (t->easy && !t->localFileError && !t->op->isCancelled()) {
          curl_multi_remove_handle(multi, t->easy);
        }
        finish(std::move(t), CURLE_FAILED_INIT);
        continue;
      }
      CURL* e = t->easy;
      running.emplace(e, std::move(t));
    }
    int stillRunning = 0;
    // Does whatever I/O is ready on all handles without blocking.
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* e = msg->easy_handle;
      CURLcode code = msg->data.result;
      // Removed from the multi handle before finish() frees the easy handle.
      curl_multi_remove_handle(multi, e);
      auto it = running.find(e);
      if (it == running.end()) continue;
      auto t = std::move(it->second);
      running.erase(it);
      finish(std::move(t), code);
    }
    // Cancelled transfers that are waiting on a silent peer end here rather than at their timeout.
    for (auto it = running.begin(); it != running.end();) {
      if (it->second->op->isCancelled()) {
        curl_multi_remove_handle(multi, it->first);
        auto t = std::move(it->second);
        it = running.erase(it);
        finish(std::move(t), CURLE_ABORTED_BY_CALLBACK);
      } else {
        ++it;
      }
    }
    // Sleeps up to 100 ms, or until curl_multi_wakeup from send() or the destructor.
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
}

}  // namespace ql::platform
