#pragma once
// Test helpers of the statistics tests: the log lines written during a test, and a loopback port
// nobody listens on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::test {

// Sends the logger to a file of the sandbox for the capture's life.
class LogCapture {
 public:
  LogCapture() : file_(platform::Sandbox::current().tmp() / "log.txt") {
    std::filesystem::create_directories(file_.parent_path());
    std::filesystem::remove(file_);
    platform::Logger::redirectToFile(file_.string());
  }
  ~LogCapture() { platform::Logger::redirectToFile(""); }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    auto text = platform::readFile(file_);
    if (!text) return out;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Lines of the statistics component (they all start "ROVAExpressSDK").
  std::vector<std::string> componentLines() const {
    std::vector<std::string> out;
    for (auto& l : lines()) {
      if (l.rfind("ROVAExpressSDK", 0) == 0) out.push_back(l);
    }
    return out;
  }

 private:
  std::filesystem::path file_;
};

inline int closedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace ql::test
