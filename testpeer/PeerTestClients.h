#pragma once
// Plain blocking clients for the peer's own tests: libcurl for HTTP and a POSIX socket for the
// message server. They share nothing with the client's code, so they test the peer alone.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace ql::peer::probe {

struct Fetched {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string contentType;
  std::string body;
};

struct FilePart {
  std::string name, filename, type, content;
};

// One request; `form` non-empty makes a POST with that raw body (form-encoded), `parts` a multipart
// POST; `method` overrides the verb.
inline Fetched fetch(const std::string& url, const std::string* body = nullptr,
                     const std::vector<FilePart>& parts = {}, const char* method = nullptr) {
  Fetched out;
  CURL* c = curl_easy_init();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(
      c, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) -> size_t {
        static_cast<std::string*>(u)->append(p, s * n);
        return s * n;
      });
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &out.body);
  curl_mime* mime = nullptr;
  if (body) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
  } else if (!parts.empty()) {
    mime = curl_mime_init(c);
    for (const auto& p : parts) {
      curl_mimepart* m = curl_mime_addpart(mime);
      curl_mime_name(m, p.name.c_str());
      curl_mime_data(m, p.content.data(), p.content.size());
      if (!p.filename.empty()) curl_mime_filename(m, p.filename.c_str());
      if (!p.type.empty()) curl_mime_type(m, p.type.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
  }
  if (method) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
  out.code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
  char* type = nullptr;
  curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
  if (type) out.contentType = type;
  if (mime) curl_mime_free(mime);
  curl_easy_cleanup(c);
  return out;
}

inline Fetched post(const std::string& url, const std::string& body) { return fetch(url, &body); }

// A blocking TCP client with a real-time limit on every read.
class RawClient {
 public:
  RawClient() = default;
  ~RawClient() { close(); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // Returns 0 or the errno of the failed connect.
  int connect(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      int e = errno;
      close();
      return e;
    }
    return 0;
  }
  bool send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Reads exactly n bytes; fewer when the peer closes, fails or the limit passes.
  std::string read(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (out.size() < n) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[4096];
      ssize_t got = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
      if (got <= 0) {
        lastError_ = got == 0 ? 0 : errno;
        eof_ = true;
        break;
      }
      out.append(buf, static_cast<size_t>(got));
    }
    return out;
  }
  // Waits for the end of the stream: true when it came; lastError() tells FIN (0) from a reset.
  bool waitClosed(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::string rest = read(1 << 20, limit);
    return eof_;
  }
  int lastError() const { return lastError_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool eof_ = false;
  int lastError_ = 0;
};

}  // namespace ql::peer::probe
