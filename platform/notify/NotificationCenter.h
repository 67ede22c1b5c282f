#pragma once
// The notification centre: plain string names, an object and a dictionary of user info.
// Delivery is synchronous on the main loop, in the order observers were added.
#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace ql::platform {

struct Notification {
  std::string name;
  std::any object;
  Json userInfo;
};

class NotificationCenter;

// Removes its observer when destroyed (or on reset()).
class ObserverToken {
 public:
  ObserverToken() = default;
  ObserverToken(ObserverToken&&) noexcept = default;
  ObserverToken& operator=(ObserverToken&& other) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken();
  void reset();
  bool active() const;

 private:
  friend class NotificationCenter;
  struct Entry;
  explicit ObserverToken(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
  std::shared_ptr<Entry> entry_;
};

class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler);
  void removeObserver(ObserverToken& token) { token.reset(); }

  // Delivers at once on the main thread; from any other thread it is delivered on the main loop.
  void post(const std::string& name, std::any object = {}, Json userInfo = Json::object());
  void post(const Notification& n) { post(n.name, n.object, n.userInfo); }

  size_t observerCount(const std::string& name) const;

 private:
  friend class ObserverToken;
  void deliver(const Notification& n);
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<ObserverToken::Entry>> entries_;
};

// Shorthand used everywhere.
inline void postNotification(const std::string& name, std::any object = {},
                             Json userInfo = Json::object()) {
  NotificationCenter::defaultCenter().post(name, std::move(object), std::move(userInfo));
}

}  // namespace ql::platform
