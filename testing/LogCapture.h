#pragma once
// The log lines written while a capture lives: the one logger goes to a file of the test's sandbox
// at DEBUG level, and back to stderr when the capture stops or ends. The file stays in the
// sandbox, so tests that look for secrets in every file find the log too.
#include <filesystem>
#include <string>
#include <vector>

namespace ql::test {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Back to stderr; what was written stays readable.
  void stop();
  std::string text() const;
  std::vector<std::string> lines() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  bool capturing_ = true;
};

}  // namespace ql::test
