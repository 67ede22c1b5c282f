#pragma once
// The HTTP transport under the app's HTTP client: libcurl's multi interface driven on one network
// thread, TLS verification on. Completions and progress are posted to the main loop.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ql::platform {

// What went wrong, by kind: callers never look at library or system error numbers.
enum class HttpErrorKind {
  None,
  NotConnected,    // no route to the network
  CannotFindHost,  // the name did not resolve
  Refused,         // the peer refused the connection
  TimedOut,
  Tls,  // handshake or certificate verification failed
  Cancelled,
  LocalFile,  // an upload file could not be read or a download file not written
  Other,
};
const char* httpErrorKindName(HttpErrorKind kind);

struct HttpPart {
  std::string name;                           // form field name
  std::optional<std::string> fileName;        // set for file parts
  std::optional<std::string> contentType;     // e.g. "image/jpeg"
  std::string data;                           // the bytes, unless `file` is set
  std::optional<std::filesystem::path> file;  // streamed from disk
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
using HttpProgress = std::function<void(int64_t done, int64_t expected)>;

struct HttpRequestData {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;             // sent as is (with its Content-Type header) unless `parts` is set
  std::vector<HttpPart> parts;  // non-empty: a multipart/form-data body
  double timeoutSeconds = 30;
  std::optional<std::filesystem::path> downloadTo;  // stream the body to this file, not memory
  // A longer body ends the transfer as Other ("body larger than N bytes"); none: no bound.
  std::optional<int64_t> maxBodyBytes;
  HttpProgress uploadProgress;    // called on the main loop
  HttpProgress downloadProgress;  // called on the main loop
};

struct HttpResponse {
  HttpErrorKind error = HttpErrorKind::None;
  std::string errorMessage;
  long status = 0;
  std::string contentType;  // as sent, parameters included
  HttpHeaders headers;
  std::string body;  // empty when streamed to a file
  int64_t bytesReceived = 0;
  bool transportOk() const { return error == HttpErrorKind::None; }
  // The media type without parameters, lower-cased: "application/json; charset=UTF-8" ->
  // "application/json".
  std::string mediaType() const;
};

class HttpOperation {
 public:
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }
  bool isFinished() const { return finished_; }

 private:
  friend class HttpTransport;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> finished_{false};
};
using HttpOperationPtr = std::shared_ptr<HttpOperation>;

class HttpTransport {
 public:
  using Completion = std::function<void(HttpResponse)>;

  static HttpTransport& shared();
  ~HttpTransport();

  // Starts the request at once; `completion` runs on the main loop exactly once (also when
  // cancelled). May be called from any thread.
  HttpOperationPtr send(HttpRequestData request, Completion completion);

  // An extra CA bundle for https (TLS verification stays on either way).
  void setCaBundle(const std::string& path);
  size_t inFlight() const;

 private:
  HttpTransport();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Percent-encodes one value for a query or form body (RFC 3986 unreserved characters kept).
std::string percentEncode(std::string_view text);

}  // namespace ql::platform
