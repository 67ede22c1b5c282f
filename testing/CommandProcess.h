#pragma once
// Test-only: a program run in its own process for tests of the executable's commands.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ql::test {

// A command of the `qingluo` executable (or any program) running in its own process, its standard
// output read line by line, stopped by a signal with a real-time limit.
class CommandProcess {
 public:
  CommandProcess(const std::string& program, std::vector<std::string> args,
                 std::vector<std::string> environment = {}) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      for (auto& e : environment) ::putenv(e.data());
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    fd_ = out[0];
  }
  ~CommandProcess() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  // Reads output until a line starts with `prefix`; returns the rest of that line.
  std::optional<std::string> lineStarting(const std::string& prefix) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      size_t nl;
      while ((nl = buffer_.find('\n')) != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char buf[512];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      buffer_.append(buf, static_cast<size_t>(n));
    }
    return std::nullopt;
  }
  // Sends the signal and waits (real-time limit) for the exit; returns the wait status.
  std::optional<int> stop(int signal) {
    ::kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return status;
      }
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 50);  // the pipe wakes us when the process writes its last line or exits
      char buf[512];
      if (p.revents & POLLIN) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) buffer_.append(buf, static_cast<size_t>(n));
      }
    }
    return std::nullopt;
  }
  const std::string& rest() const { return buffer_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  std::string buffer_;
};

}  // namespace ql::test
