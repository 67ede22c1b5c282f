#pragma once
// The script-page engine stand-in: page instances made for a hosting screen and a frame, told to
// render a bundle address, with the engine's callbacks (created with the root view, failed,
// rendered, updated), an instance state, page and global events, and the engine's log. It records
// what it is asked and never runs downloaded code; tests drive the callbacks. Main loop only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/JsonFwd.h"
#include "platform/ui/View.h"

namespace ql::ui {

class ScriptPageInstance;
class ViewController;

// A script callback: the page's function, answered with a dictionary.
using ScriptCallback = std::function<void(const Json& result)>;

// A native module a page's script may call. The engine makes one per page instance on first use
// and gives it the instance weakly: the page owns its modules, never the reverse.
class ScriptPageModule {
 public:
  virtual ~ScriptPageModule() = default;
  std::weak_ptr<ScriptPageInstance> instance;
};

// The engine's module registry: a name the scripts use and a factory of modules.
class ScriptPageEngine {
 public:
  using Factory = std::function<std::shared_ptr<ScriptPageModule>()>;
  // The engine's module name for events.
  static constexpr const char* kEventModule = "event";
  static void registerModule(const std::string& name, Factory factory);
  static bool hasModule(const std::string& name);
  static void resetModules();
};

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

  // The screen that hosts the page, set by it.
  std::weak_ptr<ViewController> viewController;
  // The address of the bundle last rendered: the base of the page's relative addresses.
  const std::string& scriptURL() const { return scriptURL_; }

  // Recorded only: the stand-in fetches and runs nothing.
  void renderWithURL(const std::string& url) {
    rendered_.push_back(url);
    scriptURL_ = url;
  }
  void fireEvent(const std::string& ref, const std::string& type) {
    events_.push_back({ref, type});
  }
  void fireGlobalEvent(const std::string& name) { recordGlobalEvent(name, "{}"); }
  // With a parameter dictionary, recorded as its JSON text beside the name.
  void fireGlobalEvent(const std::string& name, const Json& params);
  // The page's module of a registered name, made on first use; none for an unknown name.
  std::shared_ptr<ScriptPageModule> module(const std::string& name);
  void destroy();
  bool destroyed() const { return destroyed_; }

  const std::vector<std::string>& rendered() const { return rendered_; }
  const std::vector<Event>& events() const { return events_; }
  const std::vector<std::string>& globalEvents() const { return globalEvents_; }
  // The parameters of each global event, as JSON texts in the same order.
  const std::vector<std::string>& globalEventParams() const { return globalEventParams_; }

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
  void recordGlobalEvent(const std::string& name, std::string paramsJson) {
    globalEvents_.push_back(name);
    globalEventParams_.push_back(std::move(paramsJson));
  }
  std::vector<std::string> rendered_, globalEvents_, globalEventParams_;
  std::string scriptURL_;
  std::map<std::string, std::shared_ptr<ScriptPageModule>> modules_;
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
