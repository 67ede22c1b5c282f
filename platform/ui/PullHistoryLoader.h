#pragma once
// The pull-down history loader of a chat table: pulling the table down past its top asks its owner
// for older rows. The owner is held weakly (the loader does nothing once it is gone); a load is
// begun at most once a second on the loop's clock; `setStopRefresh(true)` stops it until the owner
// enables it again; `update` re-measures after the rows changed; `free` detaches it for good.
// Tests pull with `pull()`.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ql::ui {

class ScrollView;

class PullHistoryLoader {
 public:
  template <class T>
  static std::shared_ptr<PullHistoryLoader> make(const std::shared_ptr<ScrollView>& table,
                                                 const std::shared_ptr<T>& owner,
                                                 std::function<void(T&)> begin) {
    auto loader = std::make_shared<PullHistoryLoader>(table);
    std::weak_ptr<T> weak = owner;
    loader->begin_ = [weak, begin] {
      auto o = weak.lock();
      if (o) begin(*o);
      return static_cast<bool>(o);
    };
    return loader;
  }
  explicit PullHistoryLoader(const std::shared_ptr<ScrollView>& table) : table_(table) {}

  // A user's pull. True when a load was begun.
  bool pull();
  void setStopRefresh(bool stop) { stopped_ = stop; }
  bool isStopped() const { return stopped_; }
  void update() { ++updates_; }
  int updateCount() const { return updates_; }
  void free();
  bool isFree() const { return freed_; }

  static constexpr double kMinSecondsBetweenLoads = 1.0;

 private:
  std::weak_ptr<ScrollView> table_;
  std::function<bool()> begin_;
  std::optional<std::chrono::system_clock::time_point> lastLoad_;
  bool stopped_ = false;
  bool freed_ = false;
  int updates_ = 0;
};

}  // namespace ql::ui
