/*
 * Answers the peer's upload route from a script shared between the test thread and the server's
 * handler threads. The test queues replies, held or not, under the mutex. Each upload is recorded
 * and then takes the next queued step, or the fallback when none is queued. A held step blocks its
 * handler until release(), the collector's end, or holdLimit. The state sits behind a shared_ptr
 * that the route also owns, so it outlives the Collector.
 */
#include "testpeer/Collector.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace ql::peer {

struct Collector::State {
  struct Step {
    Reply reply;
    bool hold = false;
  };
  std::mutex mutex;
  std::condition_variable released;
  std::deque<Step> script;
  Reply fallback = Reply::json(Json{{"result", 0}, {"desc", "成功"}});
  std::vector<Request> received;
  uint64_t releases = 0;  // bumped by release(): every hold started before it ends
  size_t waiting = 0;
  bool closed = false;
  std::chrono::milliseconds holdLimit;

  // Records the request before choosing a reply, so received() also lists uploads that are still
  // held.
  Reply answer(const Request& request) {
    std::unique_lock lock(mutex);
    received.push_back(request);
    if (script.empty()) return fallback;
    Step step = std::move(script.front());
    script.pop_front();
    if (step.hold && !closed) {
      // The snapshot means a release() counts only for holds already waiting; a hold that starts
      // after it waits for the next one. wait_for drops the lock while waiting, so the test can
      // script and release meanwhile.
      const uint64_t seen = releases;
      ++waiting;
      released.wait_for(lock, holdLimit, [&] { return closed || releases != seen; });
      --waiting;
    }
    return step.reply;
  }
};

Collector::Collector(HttpServer& server, std::chrono::milliseconds holdLimit)
    : server_(server), state_(std::make_shared<State>()) {
  state_->holdLimit = holdLimit;
  server_.setSignature("POST", kPath, SignatureRule::none());
  // The route keeps the state alive, so a request that races the collector's end finds it.
  server_.route("POST", kPath, [state = state_](const Request& r) { return state->answer(r); });
}

Collector::~Collector() {
  {
    std::lock_guard lock(state_->mutex);
    // Closing clears the script, so later uploads get the fallback and no new hold blocks.
    state_->closed = true;
    state_->script.clear();
  }
  state_->released.notify_all();
}

void Collector::replyOnce(Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->script.push_back({std::move(reply), false});
}

void Collector::holdOnce(Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->script.push_back({std::move(reply), true});
}

void Collector::dropOnce() {
  Fault fault;
  fault.kind = Fault::Kind::CloseConnection;
  // The fault is set on the server for one request, apart from the script, which still gives up
  // its next step.
  server_.setFault("POST", kPath, fault, 1);
}

void Collector::setDefault(Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->fallback = std::move(reply);
}

void Collector::release() {
  {
    std::lock_guard lock(state_->mutex);
    ++state_->releases;
  }
  state_->released.notify_all();
}

std::vector<Request> Collector::received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

size_t Collector::count() const {
  std::lock_guard lock(state_->mutex);
  return state_->received.size();
}

size_t Collector::heldCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->waiting;
}

Json Collector::batchOf(const Request& request) {
  for (const auto& [k, v] : request.form) {
    if (k == "operArray") {
      // Parses without throwing. Bad JSON comes back discarded and is turned into null.
      Json batch = Json::parse(v, nullptr, false);
      return batch.is_discarded() ? Json() : batch;
    }
  }
  return Json();
}

std::vector<Json> Collector::events() const {
  std::vector<Json> out;
  for (const auto& r : received()) {
    Json batch = batchOf(r);
    // An upload without an array batch adds no events.
    if (!batch.is_array()) continue;
    for (auto& e : batch) out.push_back(e);
  }
  return out;
}

}  // namespace ql::peer
