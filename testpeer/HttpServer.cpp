/*
 * Wraps an httplib server, plus an optional TLS one, whose catch-all handlers send every request
 * through one path. It builds a Request, waits while the route is held, picks the fault and
 * signature rule, and answers from queued replies or the route. It then logs the request and
 * rewrites the reply by the fault. All tables, the log and the stopping flag live in Impl under
 * one mutex. One condition variable wakes held requests, delays and blockUntilRequests. Handlers
 * run outside the lock, so they may call back into the server.
 */
#include "testpeer/HttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "testpeer/UrlForm.h"

namespace ql::peer {
namespace {

using Key = std::pair<std::string, std::string>;  // method, path

// Casts through unsigned char because std::tolower of a negative char is undefined.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool isFormBody(const std::string& contentType) {
  // A prefix test, so "application/x-www-form-urlencoded; charset=UTF-8" also counts.
  return lower(contentType).rfind("application/x-www-form-urlencoded", 0) == 0;
}

// remaining counts the requests still to be faulted; -1 never counts down, and setFault never
// stores 0.
struct ScriptedFault {
  Fault fault;
  int remaining = -1;
};

// Looks `key` up, falling back from the method to "*".
template <class Map>
auto findRoute(Map& map, const std::string& method, const std::string& path) {
  // Example: POST /a with only a ("*", "/a") entry finds the wildcard; with both a POST and a "*"
  // entry the POST one wins.
  auto it = map.find(Key{method, path});
  if (it == map.end()) it = map.find(Key{"*", path});
  return it;
}

}  // namespace

// --- Reply -----------------------------------------------------------------------------------

Reply Reply::json(const Json& value, int status) {
  Reply r;
  r.status = status;
  r.body = value.dump();
  return r;
}

// Members of extra are assigned after the defaults, so an extra "message" or "success" replaces
// them.
Reply Reply::success(const Json& extra) {
  Json j = {{"success", "1"}, {"message", "操作成功"}};
  for (auto& [k, v] : extra.items()) j[k] = v;
  return json(j);
}

Reply Reply::failure(const std::string& message) {
  return json(Json{{"success", "0"}, {"message", message}});
}

Reply Reply::text(std::string body, std::string contentType, int status) {
  Reply r;
  r.status = status;
  r.contentType = std::move(contentType);
  r.body = std::move(body);
  return r;
}

Reply Reply::bytes(std::string body, std::string contentType) {
  return text(std::move(body), std::move(contentType));
}

// --- Request ---------------------------------------------------------------------------------

Params Request::params() const {
  // Repeated names are all kept in this order, so a name sent in both query and body appears
  // twice.
  Params out = query;
  out.insert(out.end(), form.begin(), form.end());
  for (const auto& p : parts) {
    if (p.filename.empty()) out.emplace_back(p.name, p.content);
  }
  return out;
}

// Rebuilds the whole list on each call and returns the first match, so a query value beats a form
// field of the same name.
std::optional<std::string> Request::param(const std::string& name) const {
  for (const auto& [k, v] : params()) {
    if (k == name) return v;
  }
  return std::nullopt;
}

// Skipping names already present keeps the first value, as param() does.
Json Request::paramsJson() const {
  Json out = Json::object();
  for (const auto& [k, v] : params()) {
    if (!out.contains(k)) out[k] = v;
  }
  return out;
}

// Both sides are lowered, so "content-type" finds "Content-Type".
std::optional<std::string> Request::header(const std::string& name) const {
  const std::string want = lower(name);
  for (const auto& [k, v] : headers) {
    if (lower(k) == want) return v;
  }
  return std::nullopt;
}

// Returns the first part with that name, file or not; the pointer is valid only while this Request
// lives and its parts are unchanged.
const FormPart* Request::part(const std::string& name) const {
  for (const auto& p : parts) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// --- HttpServer ------------------------------------------------------------------------------

struct HttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  // The TLS listener, answering the same routes.
  std::unique_ptr<httplib::SSLServer> tls;
  std::thread tlsThread;
  std::atomic<bool> tlsLoopEnded{false};
  uint16_t tlsPort = 0;
  // Set when the listen loop returns, which also ends start()'s spin if listening fails at once.
  std::atomic<bool> loopEnded{false};
  uint16_t port = 0;
  std::string host;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  // Set by stop() and never cleared, so afterwards held requests and delays no longer wait.
  bool stopping = false;
  std::map<Key, Handler> routes;
  // Scripted replies per route, taken from the front; an emptied queue is erased.
  std::map<Key, std::deque<Reply>> once;
  std::map<Key, ScriptedFault> faults;
  std::map<Key, SignatureRule> signatures;
  // Only the presence of a key matters; release() erases it.
  std::map<Key, bool> held;
  // Requests now blocked by hold(), counted by path alone, not by method.
  std::map<std::string, size_t> waiting;  // by path
  SignatureRule defaultSignature;
  std::vector<Request> log;
  // Assigned when a request is logged, after its reply is decided.
  uint64_t nextIndex = 0;

  void handle(const httplib::Request& raw, httplib::Response& res,
              const httplib::ContentReader* reader);
  Reply answer(Request& req, Fault& fault);
  bool checkSignature(const Request& req, const SignatureRule& rule) const;
  void sleepFor(std::chrono::milliseconds delay);
  void registerHandlers(httplib::Server& s);
};

// With only non-empty, keeps the listed keys plus securyKey, which signatureOf does not count;
// except then drops its keys. A missing securyKey, or a missing appendKey value when there is no
// appendText, refuses outright. Example: over({"accountId"}) on accountId=a1&content=x signs only
// accountId=a1, with "a1" appended.
bool HttpServer::Impl::checkSignature(const Request& req, const SignatureRule& rule) const {
  Params params;
  auto listed = [](const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  for (const auto& [key, value] : req.params()) {
    if (!rule.only.empty() && !listed(rule.only, key) && key != "securyKey") continue;
    if (listed(rule.except, key)) continue;
    params.emplace_back(key, value);
  }
  auto given = req.param("securyKey");
  if (!given) return false;
  auto append = rule.appendText ? rule.appendText : req.param(rule.appendKey);
  if (!append) return false;
  return signatureOf(params, *append) == *given;
}

// Waits on the condition variable instead of sleeping, so stop() ends an injected delay at once.
void HttpServer::Impl::sleepFor(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex);
  changed.wait_for(lock, delay, [&] { return stopping; });
}

// Decides the reply and the fault for one logged request; runs under no lock.
Reply HttpServer::Impl::answer(Request& req, Fault& fault) {
  Handler handler;
  SignatureRule rule;
  {
    std::lock_guard lock(mutex);
    // Looked up and counted down under the lock. With times=1, remaining goes from 1 to 0 and the
    // entry is erased, so only this request sees the fault.
    auto f = findRoute(faults, req.method, req.path);
    if (f != faults.end()) {
      fault = f->second.fault;
      if (f->second.remaining > 0 && --f->second.remaining == 0) faults.erase(f);
    }
    auto s = findRoute(signatures, req.method, req.path);
    // A route without its own rule uses the default, which is Required until changed.
    rule = s != signatures.end() ? s->second : defaultSignature;
  }
  // The delay runs outside the lock, so other requests keep being answered meanwhile.
  if (fault.delay.count() > 0) sleepFor(fault.delay);

  const bool present = req.param("securyKey").has_value();
  // Mode None leaves NotChecked; IfPresent checks only when securyKey was sent.
  if (rule.mode == SignatureRule::Mode::Required ||
      (rule.mode == SignatureRule::Mode::IfPresent && present)) {
    req.signature =
        checkSignature(req, rule) ? SignatureOutcome::Accepted : SignatureOutcome::Refused;
  }

  {
    std::lock_guard lock(mutex);
    // The queue and the route are looked up independently, so a "*" queue is served before a
    // method-specific route.
    auto q = findRoute(once, req.method, req.path);
    auto r = findRoute(routes, req.method, req.path);
    const bool queued = q != once.end() && !q->second.empty();
    // An unknown path gives 404 before any signature refusal, and routed stays false.
    if (!queued && r == routes.end()) {
      return Reply::json(Json{{"success", "0"}, {"message", "no such path"}}, 404);
    }
    req.routed = true;
    // A refusal answers before a queued reply is popped, so the queue is kept for the next
    // request.
    if (req.signature == SignatureOutcome::Refused) return signatureRefusal();
    if (queued) {
      Reply scripted = std::move(q->second.front());
      q->second.pop_front();
      if (q->second.empty()) once.erase(q);
      return scripted;
    }
    // Copied under the lock, so a concurrent route() or removeRoute() cannot change the handler
    // while it runs.
    handler = r->second;
  }
  // Handlers may read the school data or the log: they run outside the lock.
  try {
    return handler(req);
  } catch (const std::exception& e) {
    // A throwing handler becomes a plain-text 500 instead of reaching httplib.
    return Reply::text(std::string("handler failed: ") + e.what(), "text/plain", 500);
  }
}

// path is httplib's decoded path; rawQuery is the target's text after the first "?", left
// undecoded.
void HttpServer::Impl::handle(const httplib::Request& raw, httplib::Response& res,
                              const httplib::ContentReader* reader) {
  Request req;
  req.method = raw.method;
  req.path = raw.path;
  const size_t q = raw.target.find('?');
  if (q != std::string::npos) req.rawQuery = raw.target.substr(q + 1);
  req.query = parseForm(req.rawQuery);
  for (const auto& [k, v] : raw.headers) req.headers.emplace_back(k, v);
  const std::string contentType = raw.get_header_value("Content-Type");
  // reader is null for GET and OPTIONS, whose body is taken from raw.body.
  if (reader) {
    if (raw.is_multipart_form_data()) {
      (*reader)(
          [&](const httplib::MultipartFormData& file) {
            // Each part header opens a new FormPart; the content callback then appends to the
            // newest one.
            req.parts.push_back(FormPart{file.name, file.filename, file.content_type, {}});
            return true;
          },
          [&](const char* data, size_t n) {
            req.parts.back().content.append(data, n);
            return true;
          });
    } else {
      (*reader)([&](const char* data, size_t n) {
        req.rawBody.append(data, n);
        return true;
      });
    }
  } else {
    req.rawBody = raw.body;
  }
  // Form fields are parsed by content type whatever the method; multipart bodies leave both
  // rawBody and form empty.
  if (isFormBody(contentType)) req.form = parseForm(req.rawBody);

  {
    std::unique_lock lock(mutex);
    auto isHeld = [&] { return findRoute(held, req.method, req.path) != held.end(); };
    // Holding comes before answer(), so the reply is decided only after release(), and a route
    // replaced while held is the one that answers. stop() also ends the wait, and the request then
    // goes on to be answered.
    if (isHeld()) {
      ++waiting[req.path];
      changed.notify_all();
      changed.wait(lock, [&] { return stopping || !isHeld(); });
      --waiting[req.path];
    }
  }

  Fault fault;
  Reply reply = answer(req, fault);

  // Log before answering, so a client that sees the reply finds its request in the log.
  {
    std::lock_guard lock(mutex);
    // Logged after the reply is decided, so index follows the order of deciding, and held requests
    // are logged only once released.
    req.index = nextIndex++;
    log.push_back(req);
  }
  changed.notify_all();

  // Only replies whose type mentions json and whose body parses to an object are rewritten. A body
  // that fails to parse is left alone. This runs before the kind switch, so Status500 discards it.
  if (reply.contentType.find("json") != std::string::npos &&
      fault.success != Fault::Success::AsIs) {
    Json j = Json::parse(reply.body, nullptr, false);
    if (j.is_object()) {
      switch (fault.success) {
        case Fault::Success::Text1:
          j["success"] = "1";
          break;
        case Fault::Success::Text0:
          j["success"] = "0";
          break;
        case Fault::Success::TextTrue:
          j["success"] = "true";
          break;
        case Fault::Success::Number1:
          j["success"] = 1;
          break;
        case Fault::Success::Absent:
          j.erase("success");
          break;
        case Fault::Success::AsIs:
          break;
      }
      reply.body = j.dump();
    }
  }
  switch (fault.kind) {
    case Fault::Kind::None:
      break;
    case Fault::Kind::Status500:
      reply = Reply::text("Internal Server Error", "text/html", 500);
      break;
    case Fault::Kind::WrongContentType:
      reply.contentType = "text/html;charset=UTF-8";
      break;
    case Fault::Kind::NotJson:
      reply.body = "<html><body>not json</body></html>";
      reply.contentType = "application/json;charset=UTF-8";
      break;
    case Fault::Kind::JsonScalar:
      reply.body = "1";
      reply.contentType = "application/json;charset=UTF-8";
      break;
    case Fault::Kind::CloseConnection:
      // The request is already logged; returning before set_content sends nothing more.
      res.status = 200;
      // The provider refuses to write: the head is out, the body never comes, the socket closes.
      res.set_content_provider(1024, "application/json;charset=UTF-8",
                               [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
  }
  res.status = reply.status;
  for (const auto& [k, v] : reply.headers) res.set_header(k, v);
  res.set_content(reply.body, reply.contentType);
}

// Used for both the plain and the TLS listener, so both share one Impl, one route table and one
// log.
void HttpServer::Impl::registerHandlers(httplib::Server& s) {
  // One request per connection: nothing lingers in keep-alive waits when the server stops.
  s.set_keep_alive_max_count(1);
  // Room for the 64 MiB bodies of the transfer benchmarks and their multipart framing.
  s.set_payload_max_length(80 * 1024 * 1024);
  Impl* impl = this;
  auto plain = [impl](const httplib::Request& req, httplib::Response& res) {
    impl->handle(req, res, nullptr);
  };
  auto withBody = [impl](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) { impl->handle(req, res, &reader); };
  // The ".*" patterns send every path of each method to handle(); all routing happens in Impl.
  s.Get(".*", plain);
  s.Post(".*", withBody);
  s.Put(".*", withBody);
  s.Delete(".*", withBody);
  s.Options(".*", plain);
  s.Patch(".*", withBody);
}

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {
  impl_->registerHandlers(impl_->server);
}

HttpServer::~HttpServer() { stop(); }

uint16_t HttpServer::start(uint16_t port, const std::string& host) {
  // bind_to_any_port returns the port or -1, and bind_to_port's bool is mapped to the port or -1,
  // so any failure throws.
  int bound = port == 0 ? impl_->server.bind_to_any_port(host)
                        : (impl_->server.bind_to_port(host, port) ? port : -1);
  if (bound <= 0)
    throw std::runtime_error("peer: cannot listen on " + host + ":" + std::to_string(port));
  impl_->port = static_cast<uint16_t>(bound);
  impl_->host = host;
  impl_->thread = std::thread([impl = impl_.get()] {
    impl->server.listen_after_bind();
    impl->loopEnded = true;
  });
  // The library's stop() does nothing until its loop runs: wait for it, or a quick stop() would
  // leave the loop running and the join hanging. It takes microseconds.
  while (!impl_->server.is_running() && !impl_->loopEnded) std::this_thread::yield();
  return impl_->port;
}

uint16_t HttpServer::startTls(const std::string& certFile, const std::string& keyFile,
                              uint16_t port, const std::string& host) {
  impl_->tls = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
  if (!impl_->tls->is_valid()) throw std::runtime_error("peer: the TLS certificate is not usable");
  // Registered here because the TLS server does not exist before startTls.
  impl_->registerHandlers(*impl_->tls);
  int bound = port == 0 ? impl_->tls->bind_to_any_port(host)
                        : (impl_->tls->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) throw std::runtime_error("peer: cannot listen for TLS on " + host);
  impl_->tlsPort = static_cast<uint16_t>(bound);
  // The host given to start() is kept when both listeners run.
  if (impl_->host.empty()) impl_->host = host;
  impl_->tlsThread = std::thread([impl = impl_.get()] {
    impl->tls->listen_after_bind();
    impl->tlsLoopEnded = true;
  });
  while (!impl_->tls->is_running() && !impl_->tlsLoopEnded) std::this_thread::yield();
  return impl_->tlsPort;
}

uint16_t HttpServer::tlsPort() const { return impl_->tlsPort; }

std::string HttpServer::tlsBaseUrl() const {
  return "https://" + impl_->host + ":" + std::to_string(impl_->tlsPort);
}

// Stopping is set and broadcast first, so held requests and delays return before the listeners are
// joined. The joinable checks make a second stop(), as from the destructor, do nothing more.
void HttpServer::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  if (impl_->tlsThread.joinable()) {
    impl_->tls->stop();
    impl_->tlsThread.join();
  }
  if (impl_->thread.joinable()) {
    impl_->server.stop();
    impl_->thread.join();
  }
}

uint16_t HttpServer::port() const { return impl_->port; }

std::string HttpServer::baseUrl() const {
  return "http://" + impl_->host + ":" + std::to_string(impl_->port);
}

void HttpServer::route(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  // Replaces any handler for the same key; queued replies are untouched.
  impl_->routes[{method, path}] = std::move(handler);
}

void HttpServer::reply(const std::string& method, const std::string& path, Reply r) {
  // The captured reply is copied out for every request.
  route(method, path, [r = std::move(r)](const Request&) { return r; });
}

void HttpServer::replyOnce(const std::string& method, const std::string& path, Reply r) {
  std::lock_guard lock(impl_->mutex);
  impl_->once[{method, path}].push_back(std::move(r));
}

// Clears the route and its queued replies, but not its fault, signature rule or hold.
void HttpServer::removeRoute(const std::string& method, const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes.erase({method, path});
  impl_->once.erase({method, path});
}

// Left unsigned so clients fetch it without a securyKey; serving the same path again replaces the
// bytes.
void HttpServer::serveFile(const std::string& path, std::string bytes, std::string contentType) {
  setSignature("GET", path, SignatureRule::none());
  reply("GET", path, Reply::bytes(std::move(bytes), std::move(contentType)));
}

void HttpServer::setFault(const std::string& method, const std::string& path, Fault fault,
                          int times) {
  std::lock_guard lock(impl_->mutex);
  // times 0 stores nothing and keeps any existing fault; otherwise the new fault replaces the old
  // one.
  if (times == 0) return;
  impl_->faults[{method, path}] = ScriptedFault{fault, times};
}

void HttpServer::hold(const std::string& method, const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->held[{method, path}] = true;
}

void HttpServer::release(const std::string& method, const std::string& path) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->held.erase({method, path});
  }
  // Notified after the unlock, so woken requests can take the mutex at once.
  impl_->changed.notify_all();
}

size_t HttpServer::waiting(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  size_t count = 0;
  for (const auto& [p, n] : impl_->waiting) {
    if (path.empty() || p == path) count += n;
  }
  return count;
}

void HttpServer::clearFault(const std::string& method, const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.erase({method, path});
}

void HttpServer::setSignature(const std::string& method, const std::string& path,
                              SignatureRule rule) {
  std::lock_guard lock(impl_->mutex);
  impl_->signatures[{method, path}] = std::move(rule);
}

void HttpServer::setDefaultSignature(SignatureRule rule) {
  std::lock_guard lock(impl_->mutex);
  impl_->defaultSignature = std::move(rule);
}

Reply HttpServer::signatureRefusal() { return Reply::failure("签名校验失败"); }

std::vector<Request> HttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

std::vector<Request> HttpServer::requestsTo(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<Request> out;
  for (const auto& r : impl_->log) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

std::optional<Request> HttpServer::lastRequest(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  for (auto it = impl_->log.rbegin(); it != impl_->log.rend(); ++it) {
    if (path.empty() || it->path == path) return *it;
  }
  return std::nullopt;
}

size_t HttpServer::requestCount(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  if (path.empty()) return impl_->log.size();
  return static_cast<size_t>(std::count_if(impl_->log.begin(), impl_->log.end(),
                                           [&](const Request& r) { return r.path == path; }));
}

void HttpServer::clearLog() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

bool HttpServer::blockUntilRequests(const std::string& path, size_t count,
                                    std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  auto enough = [&] {
    if (path.empty()) return impl_->log.size() >= count;
    return static_cast<size_t>(std::count_if(impl_->log.begin(), impl_->log.end(),
                                             [&](const Request& r) { return r.path == path; })) >=
           count;
  };
  // wait_for with a predicate returns its final value: true as soon as enough requests are logged,
  // false at the limit. Entries logged before the call count, so clear the log first to count only
  // new ones.
  return impl_->changed.wait_for(lock, limit, enough);
}

}  // namespace ql::peer
