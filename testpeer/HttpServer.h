#pragma once
// The peer's HTTP server (application server, portal, partner pages, downloads, statistics
// collector): a route table answering scripted or default replies, signature checking of
// "securyKey", failure injection per route and a log of every raw request. It runs on its own
// threads; every operation here is thread safe, so a test scripts and reads it from the main loop
// while the server answers.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "testpeer/Signature.h"

namespace ql::peer {

// One answer: status, content type, body and extra headers.
struct Reply {
  int status = 200;
  std::string contentType = "application/json;charset=UTF-8";
  std::string body;
  Params headers;

  static Reply json(const Json& value, int status = 200);
  // {"success": "1", "message": "操作成功"} with the members of `extra` after them.
  static Reply success(const Json& extra = Json::object());
  // {"success": "0", "message": message}
  static Reply failure(const std::string& message);
  static Reply text(std::string body, std::string contentType = "text/plain;charset=UTF-8",
                    int status = 200);
  static Reply bytes(std::string body, std::string contentType);
};

// One part of a multipart body, in wire order.
struct FormPart {
  std::string name;
  std::string filename;  // empty for a plain field
  std::string contentType;
  std::string content;
};

enum class SignatureOutcome { NotChecked, Accepted, Refused };

// A request as it reached the server.
struct Request {
  uint64_t index = 0;  // 0, 1, 2, ... in arrival order
  std::string method;
  std::string path;      // decoded, without the query
  std::string rawQuery;  // exactly as sent, undecoded, without "?"
  std::string rawBody;   // empty for multipart bodies (see `parts`)
  Params headers;
  Params query;  // decoded query pairs in wire order
  Params form;   // decoded form-encoded body fields in wire order
  std::vector<FormPart> parts;
  SignatureOutcome signature = SignatureOutcome::NotChecked;
  bool routed = false;  // a route or scripted reply answered it (not a 404)

  // Decoded parameters: the query's pairs, then form fields, then multipart fields without a file.
  Params params() const;
  std::optional<std::string> param(const std::string& name) const;
  Json paramsJson() const;  // the same as an object, first value of a repeated name
  std::optional<std::string> header(const std::string& name) const;  // case-insensitive
  const FormPart* part(const std::string& name) const;
};

using Handler = std::function<Reply(const Request&)>;

// Failure injected into the replies of one route.
struct Fault {
  enum class Kind {
    None,
    Status500,         // HTTP 500 with a short text body
    CloseConnection,   // the reply's head goes out, then the connection drops before the body
    WrongContentType,  // the normal body, labelled "text/html"
    NotJson,           // an HTML page labelled as JSON
    JsonScalar,        // a top-level JSON scalar: the text "1"
  };
  // What "success" of a JSON object reply becomes.
  enum class Success { AsIs, Text1, Text0, TextTrue, Number1, Absent };

  Kind kind = Kind::None;
  Success success = Success::AsIs;
  std::chrono::milliseconds delay{0};  // real time before answering (cut short by stop())
};

// How a route's "securyKey" is checked.
struct SignatureRule {
  enum class Mode { Required, IfPresent, None };
  Mode mode = Mode::Required;
  std::string appendKey = "accountId";  // the parameter whose value is appended before hashing

  static SignatureRule required(std::string appendKey = "accountId") {
    return {Mode::Required, std::move(appendKey)};
  }
  static SignatureRule ifPresent() { return {Mode::IfPresent, "accountId"}; }
  static SignatureRule none() { return {Mode::None, "accountId"}; }

  // A route whose signed set is not every parameter it receives: only `only` (when not empty),
  // and never `except`.
  std::vector<std::string> only;
  std::vector<std::string> except;
  static SignatureRule over(std::vector<std::string> keys, Mode mode = Mode::Required) {
    SignatureRule r = required();
    r.mode = mode;
    r.only = std::move(keys);
    return r;
  }
  static SignatureRule without(std::vector<std::string> keys) {
    SignatureRule r = required();
    r.except = std::move(keys);
    return r;
  }
  // A fixed text appended in place of a parameter's value (a route signed with "null" where the
  // account id would go).
  std::optional<std::string> appendText;
  static SignatureRule withTail(std::string text) {
    SignatureRule r = required();
    r.appendText = std::move(text);
    return r;
  }
};

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Starts listening (port 0: an ephemeral one) and returns the port; throws std::runtime_error
  // when the port cannot be bound.
  uint16_t start(uint16_t port = 0, const std::string& host = "127.0.0.1");
  // A second listener speaking TLS with the given PEM files, answering the same routes; returns
  // its port. Throws std::runtime_error when the files are unusable or the port cannot be bound.
  uint16_t startTls(const std::string& certFile, const std::string& keyFile, uint16_t port = 0,
                    const std::string& host = "127.0.0.1");
  uint16_t tlsPort() const;
  std::string tlsBaseUrl() const;  // "https://127.0.0.1:PORT"
  void stop();
  uint16_t port() const;
  std::string baseUrl() const;  // "http://127.0.0.1:PORT"

  // Routes: method "GET", "POST", ... or "*" for any; the path is matched exactly, decoded.
  // An entry for the exact method wins over "*".
  void route(const std::string& method, const std::string& path, Handler handler);
  void reply(const std::string& method, const std::string& path, Reply reply);
  // Queued replies, answered one per request in order before the route's own reply.
  void replyOnce(const std::string& method, const std::string& path, Reply reply);
  void removeRoute(const std::string& method, const std::string& path);
  // A static file or page: GET, unsigned.
  void serveFile(const std::string& path, std::string bytes, std::string contentType);
  // Holds the replies of a route until the test releases them: each request waits, before its
  // reply is decided, until release() (or stop()); several may wait at once. `waiting` counts
  // the requests to `path` (empty: any) that wait now.
  void hold(const std::string& method, const std::string& path);
  void release(const std::string& method, const std::string& path);
  size_t waiting(const std::string& path = {}) const;
  // A fault for the next `times` requests (-1: until cleared).
  void setFault(const std::string& method, const std::string& path, Fault fault, int times = -1);
  void clearFault(const std::string& method, const std::string& path);
  // Signature checking: per route, else the default (Required when the server is created).
  void setSignature(const std::string& method, const std::string& path, SignatureRule rule);
  void setDefaultSignature(SignatureRule rule);
  // The reply of a refused signature.
  static Reply signatureRefusal();

  // The log.
  std::vector<Request> requests() const;
  std::vector<Request> requestsTo(const std::string& path) const;
  std::optional<Request> lastRequest(const std::string& path = {}) const;
  size_t requestCount(const std::string& path = {}) const;
  void clearLog();
  // Blocks the calling thread, without running the client's loop, until `count` requests to `path`
  // (empty: any) are logged or the real-time limit passes. Only for a test that must keep the
  // reply unread in the client (an in-flight guard); everywhere else wait with the fixture's
  // waitForRequests, which runs the loop.
  bool blockUntilRequests(const std::string& path, size_t count,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ql::peer
