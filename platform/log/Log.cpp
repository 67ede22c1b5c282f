/*
 * Writes log lines to stderr, or after redirectToFile to a file opened for append. One mutex is
 * shared by every write and by the file swap, so no line goes to a handle while it is being
 * closed. The level is an atomic read outside the lock.
 */
#include "platform/log/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace ql::platform {
namespace {
std::atomic<LogLevel> g_level{LogLevel::Debug};
std::mutex g_mutex;
FILE* g_file = nullptr;

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Error: return "ERROR";
    case LogLevel::Off: break;
  }
  return "OFF";
}

void emit(const std::string& out) {
  std::lock_guard lock(g_mutex);
  FILE* f = g_file ? g_file : stderr;
  std::fwrite(out.data(), 1, out.size(), f);
  std::fflush(f);
}
}  // namespace

void Logger::setLevel(LogLevel level) { g_level = level; }
LogLevel Logger::level() { return g_level; }

bool Logger::redirectToFile(const std::string& path) {
  std::lock_guard lock(g_mutex);
  if (g_file) {
    std::fclose(g_file);
    g_file = nullptr;
  }
  // Closing first means an empty path leaves g_file null, and emit then falls back to stderr.
  if (path.empty()) return true;
  g_file = std::fopen(path.c_str(), "a");
  return g_file != nullptr;
}

std::string Logger::formatLine(std::string_view function, int line, LogLevel level,
                               std::string_view text) {
  return fmt::format("{}[{}]\r[{}] {}", function, line, levelName(level), text);
}

// No level check here; the QL_LOG_AT macro calls enabled() before it formats anything.
void Logger::write(std::string_view function, int line, LogLevel level, std::string_view text) {
  std::string out = formatLine(function, line, level, text);
  out.push_back('\n');
  emit(out);
}

void Logger::writeRaw(std::string_view text) {
  if (level() == LogLevel::Off) return;
  std::string out(text);
  out.push_back('\n');
  emit(out);
}

}  // namespace ql::platform
