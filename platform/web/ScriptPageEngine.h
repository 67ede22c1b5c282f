#pragma once
// The script-page engine stand-in: page instances made for a hosting screen and a frame, told to
// render a bundle address, with the engine's callbacks (created with the root view, failed,
// rendered, updated), an instance state, page and global events, and the engine's log. It records
// what it is asked and never runs downloaded code; tests drive the callbacks. Main loop only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ql::ui {

class ScriptPageInstance : public std::enable_shared_from_this<ScriptPageInstance> {
 public:
  enum class State { None, Appeared, Disappeared };
  struct Event {
    std::string ref, type;
  };

  static std::shared_ptr<ScriptPageInstance> make(Rect frame);
  // Every instance made and not yet destroyed, oldest first (tests).
  static std::vector<std::shared_ptr<ScriptPageInstance>> live();

  Rect frame;
  State state = State::None;
  std::function<void(const View::Ptr& root)> onCreate;
  std::function<void()> onFail, onRenderFinish, onUpdateFinish;

  // Recorded only: the stand-in fetches and runs nothing.
  void renderWithURL(const std::string& url) { rendered_.push_back(url); }
  void fireEvent(const std::string& ref, const std::string& type) {
    events_.push_back({ref, type});
  }
  void fireGlobalEvent(const std::string& name) { globalEvents_.push_back(name); }
  void destroy();
  bool destroyed() const { return destroyed_; }

  const std::vector<std::string>& rendered() const { return rendered_; }
  const std::vector<Event>& events() const { return events_; }
  const std::vector<std::string>& globalEvents() const { return globalEvents_; }

  // The engine's reports (tests drive them).
  void create(const View::Ptr& root) {
    if (onCreate) onCreate(root);
  }
  void fail() {
    if (onFail) onFail();
  }
  void finishRender() {
    if (onRenderFinish) onRenderFinish();
  }
  void finishUpdate() {
    if (onUpdateFinish) onUpdateFinish();
  }

  static constexpr const char* kAppActive = "applicationDidBecomeActive";
  static constexpr const char* kAppResign = "applicationWillResignActive";

 private:
  std::vector<std::string> rendered_, globalEvents_;
  std::vector<Event> events_;
  bool destroyed_ = false;
};

// The engine's log, with levels; kept for tests and written to the app's log.
class ScriptPageLog {
 public:
  enum class Level { Debug, Info, Error };
  static void log(Level level, const std::string& text);
  static std::vector<std::string> lines();
  static void clear();
};

// The engine's hot-reload socket: nothing in the client connects one.
class HotReloadSocketDelegate {
 public:
  virtual ~HotReloadSocketDelegate() = default;
  virtual void socketDidOpen() {}
  virtual void socketDidReceiveMessage(const std::string& message) = 0;
  virtual void socketDidFail(const std::string& /*error*/) {}
};

}  // namespace ql::ui
