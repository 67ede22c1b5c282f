#pragma once
// The script engine that evaluates downloaded patch scripts. Scripts are outside input, so they
// run sandboxed: a fresh Duktape heap per evaluation with only the language's own built-ins (no
// native function is registered, so a script reaches no file, process, network or client state),
// in a small evaluator process of our own with CPU-time and address-space limits, a heap limit,
// no inherited descriptors but its two pipes, and killed after the configured time. Only success
// or the error text comes back; the main loop keeps turning meanwhile and the completion runs on
// it. Neither the script nor its result is logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ql::platform {

class ScriptEngine {
 public:
  struct Result {
    bool ok = false;
    std::string error;  // empty when ok
  };
  using Completion = std::function<void(const Result& result)>;

  virtual ~ScriptEngine() = default;
  static ScriptEngine& shared();
  // Replaces the one in use (an empty pointer restores the sandboxed engine).
  static void setShared(std::shared_ptr<ScriptEngine> engine);

  virtual void evaluate(const std::string& script, Completion completion) = 0;
};

// The real engine. Limits come from the configuration: "scriptMemoryLimitBytes",
// "scriptTimeLimitSeconds"; the evaluator program from "scriptEvaluator" (the one built with
// the project by default).
class SandboxScriptEngine : public ScriptEngine {
 public:
  void evaluate(const std::string& script, Completion completion) override;
  static std::string evaluatorPath();
};

// Records the scripts it was given and answers with `result` at once on the loop.
class RecordingScriptEngine : public ScriptEngine {
 public:
  void evaluate(const std::string& script, Completion completion) override;
  std::vector<std::string> scripts;
  Result result{true, {}};
};

}  // namespace ql::platform
