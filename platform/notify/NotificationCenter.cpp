/*
 * Observers are shared Entry records held both by the centre's list and by their token. A token's
 * reset() marks its entry dead and removes it under the mutex. deliver() checks that mark before
 * each observer, so a removal during delivery takes effect at once.
 */
#include "platform/notify/NotificationCenter.h"

#include <algorithm>

#include "platform/loop/MainLoop.h"

namespace ql::platform {

struct ObserverToken::Entry {
  std::string name;
  NotificationCenter::Handler handler;
  bool alive = true;
  NotificationCenter* center = nullptr;
};

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    reset();
    entry_ = std::move(other.entry_);
  }
  return *this;
}

ObserverToken::~ObserverToken() { reset(); }

bool ObserverToken::active() const { return entry_ && entry_->alive; }

void ObserverToken::reset() {
  if (!entry_) return;
  // Moving the entry out first makes a second reset(), or the destructor after one, do nothing.
  auto entry = std::move(entry_);
  if (!entry->alive) return;
  NotificationCenter* center = entry->center;
  std::lock_guard lock(center->mutex_);
  entry->alive = false;
  // Dropping the handler frees what it captured, even while a delivery snapshot still holds the
  // entry.
  entry->handler = nullptr;
  auto& v = center->entries_;
  v.erase(std::remove(v.begin(), v.end(), entry), v.end());
}

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter();
  return *center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler) {
  auto entry = std::make_shared<ObserverToken::Entry>();
  entry->name = name;
  entry->handler = std::move(handler);
  entry->center = this;
  std::lock_guard lock(mutex_);
  entries_.push_back(entry);
  return ObserverToken(entry);
}

size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return std::count_if(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->alive && e->name == name; });
}

void NotificationCenter::post(const std::string& name, std::any object, Json userInfo) {
  Notification n{name, std::move(object), std::move(userInfo)};
  if (!MainLoop::main().isMainThread()) {
    MainLoop::main().post([this, n = std::move(n)] { deliver(n); });
    return;
  }
  deliver(n);
}

void NotificationCenter::deliver(const Notification& n) {
  // Handlers run from a snapshot and without the lock held, so they may add or remove observers;
  // ones added during a delivery are not called for it.
  std::vector<std::shared_ptr<ObserverToken::Entry>> snapshot;
  {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
      if (e->name == n.name) snapshot.push_back(e);
  }
  for (auto& e : snapshot) {
    // An observer removed by an earlier one during this delivery is skipped.
    NotificationCenter::Handler handler;
    {
      std::lock_guard lock(mutex_);
      if (!e->alive) continue;
      handler = e->handler;
    }
    if (handler) handler(n);
  }
}

}  // namespace ql::platform
