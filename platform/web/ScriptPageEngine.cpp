/*
 * Keeps three process-wide registries in function-local statics: weak references to every page
 * instance made, the engine's log lines, and module factories by name. `make` adds each new
 * instance to the registry, and `live` prunes the dead ones and leaves out destroyed ones.
 * `module` makes a page's module from a registered factory on first use, caches it in that
 * instance, and points it weakly back at the instance. Log lines are kept with a level tag and
 * also written to the app's log.
 */
#include "platform/web/ScriptPageEngine.h"

#include <algorithm>

#include "platform/Json.h"
#include "platform/log/Log.h"

namespace ql::ui {
namespace {

// The registry holds weak references so it never keeps an instance alive; a dropped instance only
// leaves an expired entry.
std::vector<std::weak_ptr<ScriptPageInstance>>& instances() {
  static std::vector<std::weak_ptr<ScriptPageInstance>> all;
  return all;
}

std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

std::map<std::string, ScriptPageEngine::Factory>& factories() {
  static std::map<std::string, ScriptPageEngine::Factory> all;
  return all;
}

}  // namespace

void ScriptPageEngine::registerModule(const std::string& name, Factory factory) {
  // Registering a name again replaces its factory; modules an instance has already made stay
  // cached there.
  factories()[name] = std::move(factory);
}

bool ScriptPageEngine::hasModule(const std::string& name) { return factories().count(name) > 0; }

void ScriptPageEngine::resetModules() { factories().clear(); }

void ScriptPageInstance::fireGlobalEvent(const std::string& name, const Json& params) {
  recordGlobalEvent(name, params.dump());
}

std::shared_ptr<ScriptPageModule> ScriptPageInstance::module(const std::string& name) {
  // The instance's cache is checked first, so repeated calls return the same module, even after
  // `resetModules` has cleared the factory.
  if (auto it = modules_.find(name); it != modules_.end()) return it->second;
  auto factory = factories().find(name);
  // A registered but empty factory counts as unknown, the same as an unregistered name.
  if (factory == factories().end() || !factory->second) return nullptr;
  auto made = factory->second();
  if (!made) return nullptr;
  // The back pointer comes from `weak_from_this`, so it refers to the instance only when a
  // shared_ptr owns it, as `make` ensures.
  made->instance = weak_from_this();
  modules_[name] = made;
  return made;
}

std::shared_ptr<ScriptPageInstance> ScriptPageInstance::make(Rect frame) {
  auto instance = std::make_shared<ScriptPageInstance>();
  instance->frame = frame;
  instances().push_back(instance);
  return instance;
}

std::vector<std::shared_ptr<ScriptPageInstance>> ScriptPageInstance::live() {
  std::vector<std::shared_ptr<ScriptPageInstance>> out;
  auto& all = instances();
  // Expired entries are erased before listing, so the registry does not grow with every instance
  // ever made.
  all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w.expired(); }),
            all.end());
  for (const auto& w : all) {
    // An instance still held somewhere but already destroyed is left out.
    if (auto i = w.lock(); i && !i->destroyed()) out.push_back(i);
  }
  return out;
}

void ScriptPageInstance::destroy() {
  // The callbacks are cleared so later `create`, `fail` or finish reports do nothing, and the
  // cached modules are released.
  destroyed_ = true;
  onCreate = nullptr;
  onFail = onRenderFinish = onUpdateFinish = nullptr;
  modules_.clear();
}

void ScriptPageLog::log(Level level, const std::string& text) {
  // Only Error and Info get their own tags; every other level is tagged "DEBUG".
  const char* tag = level == Level::Error ? "ERROR" : level == Level::Info ? "INFO" : "DEBUG";
  logLines().push_back(std::string(tag) + " " + text);
  if (level == Level::Error) {
    // Info lines go to the app's debug log along with Debug lines; only errors use the error log.
    QL_LOGE("script page: {}", text);
  } else {
    QL_LOGD("script page: {}", text);
  }
}

std::vector<std::string> ScriptPageLog::lines() { return logLines(); }

void ScriptPageLog::clear() { logLines().clear(); }

}  // namespace ql::ui
