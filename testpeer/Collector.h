#pragma once
// A test's handle on the peer's statistics collector: every upload as it arrived (raw body,
// headers, the decoded "operArray" batch), logged on arrival, and scripted replies in order:
// JSON object or array, non-JSON text, an empty body, a chosen status, a reply held until the test
// releases it, and a dropped connection. Answers {"result": 0, "desc": "成功"} when nothing is
// scripted. Thread safe; the test drives it from the main loop while the server answers.
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/JsonFwd.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

class Collector {
 public:
  static constexpr const char* kPath = "/statistic/log/userBehaviorBatch";

  // Takes over the upload route of `server`. Release or destroy the collector before the server
  // stops: a held reply keeps one of its threads (for at most `holdLimit`).
  explicit Collector(HttpServer& server,
                     std::chrono::milliseconds holdLimit = std::chrono::seconds(20));
  ~Collector();  // releases every held reply
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  // The reply of the next upload not yet scripted, in order.
  void replyOnce(Reply reply);
  // The next upload not yet scripted waits with `reply` until release().
  void holdOnce(Reply reply);
  // The very next upload's connection drops after the reply's head, before its body, whatever is
  // scripted (its scripted reply, if any, is used up).
  void dropOnce();
  // The reply when nothing is scripted.
  void setDefault(Reply reply);
  // Answers every upload waiting now.
  void release();

  std::vector<Request> received() const;
  size_t count() const;
  size_t heldCount() const;  // uploads waiting for release()

  // The decoded form field "operArray" parsed as JSON; null when missing or not JSON.
  static Json batchOf(const Request& request);
  // Every event of every upload received, in arrival order.
  std::vector<Json> events() const;

 private:
  struct State;
  HttpServer& server_;
  std::shared_ptr<State> state_;
};

}  // namespace ql::peer
