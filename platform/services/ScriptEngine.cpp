/*
 * Evaluates a script in a separate evaluator process. The script goes to the child's standard
 * input, and the first line of the child's output is the verdict. A wall-clock timer on the main
 * loop kills the child when time runs out, and heap and CPU limits are passed as arguments. An
 * Evaluation holds the pipes and the answer and is kept alive by its pending asio operations;
 * finish reaps the child and reports. InstalledService holds the engine in use, the sandbox engine
 * by default.
 */
#include "platform/services/ScriptEngine.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <cmath>
#include <cstdlib>

#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/InstalledService.h"

#ifndef QL_SCRIPT_EVALUATOR
#define QL_SCRIPT_EVALUATOR "ql_script_eval"
#endif

namespace ql::platform {
namespace {

// One evaluation in flight: the child, its two pipes, the time limit and what it answered.
struct Evaluation : std::enable_shared_from_this<Evaluation> {
  explicit Evaluation(asio::io_context& io) : input(io), output(io) {}
  pid_t pid = -1;
  asio::posix::stream_descriptor input;   // the child's standard input
  asio::posix::stream_descriptor output;  // the child's standard output
  std::string script;
  std::string answer;
  char buffer[512];
  TimerPtr limit;
  bool timedOut = false;
  bool finished = false;
  ScriptEngine::Completion completion;

  void readMore() {
    auto self = shared_from_this();
    output.async_read_some(asio::buffer(buffer), [self](const asio::error_code& ec, size_t n) {
      // A chunk is appended only while fewer than 4096 bytes are collected, so the answer stays
      // under 4608 bytes: after eight full 512-byte chunks, the next completed read ends the
      // evaluation. End of file and read errors also finish.
      if (!ec && self->answer.size() < 4096) {
        self->answer.append(self->buffer, n);
        self->readMore();
        return;
      }
      self->finish();
    });
  }

  void finish() {
    if (finished) return;
    finished = true;
    if (limit) limit->invalidate();
    asio::error_code ignored;
    input.close(ignored);
    output.close(ignored);
    int status = 0;
    // A child that has not exited yet is killed and then waited for, so it is reaped before the
    // verdict is read from status.
    if (::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ScriptEngine::Result result;
    const std::string line = answer.substr(0, answer.find('\n'));
    // The line is the answer's text before the first newline, or all of it if there is none; "ok"
    // counts as success even after the timer fired.
    if (line == "ok") {
      result.ok = true;
    } else if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
      result.error = "time limit exceeded";
    } else if (line.rfind("error: ", 0) == 0) {
      result.error = line.substr(7);
    } else {
      result.error = "the evaluator ended without an answer";
    }
    QL_LOGI("patch script evaluated: {}", result.ok ? "success" : "failure");
    if (completion) completion(result);
  }
};

// The configured limit in seconds with its fractions (a limit under a second is a real limit, not
// zero); the default for anything but a positive finite number or such a number's text.
double timeLimitSeconds(const Config& config) {
  constexpr double kDefault = 2;
  const auto value = config.value("scriptTimeLimitSeconds");
  if (!value) return kDefault;
  double seconds = kDefault;
  // Examples: 0.5 and "0.5" give 0.5; "abc", "", "-1", "inf" and other kinds, such as a boolean,
  // give 2.
  if (value->is_number()) {
    seconds = value->get<double>();
  } else if (value->is_string()) {
    const std::string text = value->get<std::string>();
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') return kDefault;
  }
  return std::isfinite(seconds) && seconds > 0 ? seconds : kDefault;
}

void fail(const ScriptEngine::Completion& completion, std::string error) {
  QL_LOGE("patch script not evaluated: {}", error);
  if (!completion) return;
  dispatchMain([completion, error = std::move(error)] { completion({false, error}); });
}

}  // namespace

using InstalledEngine = InstalledService<ScriptEngine, SandboxScriptEngine>;

ScriptEngine& ScriptEngine::shared() { return InstalledEngine::get(); }

void ScriptEngine::setShared(std::shared_ptr<ScriptEngine> engine) {
  InstalledEngine::set(std::move(engine));
}

std::string SandboxScriptEngine::evaluatorPath() {
  return Config::shared().string("scriptEvaluator", QL_SCRIPT_EVALUATOR);
}

void SandboxScriptEngine::evaluate(const std::string& script, Completion completion) {
  const auto& config = Config::shared();
  // The default heap limit is 16 MiB, 16777216 bytes, passed to the evaluator as its first
  // argument.
  const long long heapBytes = config.integer("scriptMemoryLimitBytes", 16 * 1024 * 1024);
  const double seconds = timeLimitSeconds(config);
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) return fail(completion, "no pipe");
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return fail(completion, "no pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Standard error goes to /dev/null and every descriptor above it is closed in the child, so the
  // child inherits no other descriptors of this process.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  const std::string path = evaluatorPath();
  const std::string heapArg = std::to_string(heapBytes);
  // The CPU limit counts whole seconds: rounded up, so it never ends a script before the wall
  // clock's limit on the loop does.
  const std::string cpuArg =
      std::to_string(static_cast<long long>(seconds > 1 ? std::ceil(std::min(seconds, 1e9)) : 1));
  // The CPU argument: 0.5 or 1 second gives 1, 2.3 gives 3, and anything over 1e9 is capped so the
  // cast cannot overflow.
  char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(heapArg.c_str()),
                  const_cast<char*>(cpuArg.c_str()), nullptr};
  // The environment is empty, and posix_spawn rather than posix_spawnp takes the path as given,
  // without a PATH lookup.
  char* envp[] = {nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  // The parent's copies of the child's pipe ends were closed above in both outcomes, so the
  // child's exit gives end of file on the output pipe.
  if (spawned != 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    return fail(completion, "the evaluator cannot be started");
  }

  auto& loop = MainLoop::main();
  auto evaluation = std::make_shared<Evaluation>(loop.io());
  evaluation->pid = pid;
  evaluation->input.assign(toChild[1]);
  evaluation->output.assign(fromChild[0]);
  evaluation->script = script;
  evaluation->completion = std::move(completion);
  // The timer holds only a weak pointer, so it does not keep the evaluation alive; the pending
  // write and read do that.
  std::weak_ptr<Evaluation> weak = evaluation;
  evaluation->limit = loop.schedule(seconds, false, [weak](Timer&) {
    if (auto e = weak.lock(); e && !e->finished) {
      e->timedOut = true;
      ::kill(e->pid, SIGKILL);
    }
  });
  // Closing the input after the write, whether it succeeded or not, gives the evaluator end of
  // file after the script.
  asio::async_write(evaluation->input, asio::buffer(evaluation->script),
                    [evaluation](const asio::error_code&, size_t) {
                      asio::error_code ignored;
                      evaluation->input.close(ignored);
                    });
  evaluation->readMore();
}

void RecordingScriptEngine::evaluate(const std::string& script, Completion completion) {
  scripts.push_back(script);
  // The result is copied now, so changing it later does not alter this answer.
  auto answer = result;
  dispatchMain([completion = std::move(completion), answer] {
    if (completion) completion(answer);
  });
}

}  // namespace ql::platform
