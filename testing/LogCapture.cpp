/*
 * Sends the process logger to a file in the current sandbox for the lifetime of the object. The
 * file can be read back whole or as lines, even after stop.
 */
#include "testing/LogCapture.h"

#include <sstream>

#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::test {

LogCapture::LogCapture() : file_(platform::Sandbox::current().tmp() / "test.log") {
  std::filesystem::create_directories(file_.parent_path());
  // Removing an earlier file means text() shows only lines written during this capture.
  std::filesystem::remove(file_);
  platform::Logger::setLevel(platform::LogLevel::Debug);
  platform::Logger::redirectToFile(file_.string());
}

LogCapture::~LogCapture() { stop(); }

void LogCapture::stop() {
  // The flag makes stop idempotent, so an explicit stop followed by the destructor redirects only
  // once.
  if (!capturing_) return;
  capturing_ = false;
  platform::Logger::redirectToFile("");
}

// An unreadable or missing file reads as "".
std::string LogCapture::text() const { return platform::readFile(file_).value_or(""); }

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> out;
  std::istringstream in(text());
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace ql::test
