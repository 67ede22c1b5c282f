#pragma once
// The one logger. Every line reads `function[line]\r[LEVEL] text`.
#include <fmt/format.h>

#include <string>
#include <string_view>

namespace ql::platform {

enum class LogLevel { Debug = 0, Info = 1, Error = 2, Off = 3 };

class Logger {
 public:
  static void setLevel(LogLevel level);
  static LogLevel level();
  // Sends lines to a file (appended); an empty path goes back to stderr.
  static bool redirectToFile(const std::string& path);
  static bool enabled(LogLevel level) { return level >= Logger::level(); }
  static std::string formatLine(std::string_view function, int line, LogLevel level,
                                std::string_view text);
  static void write(std::string_view function, int line, LogLevel level, std::string_view text);
  // A bare line without the `function[line]` prefix, for components whose lines are fixed texts.
  // Written unless the level is Off.
  static void writeRaw(std::string_view text);
};

}  // namespace ql::platform

#define QL_LOG_AT(lvl, ...)                                                              \
  do {                                                                                   \
    if (::ql::platform::Logger::enabled(lvl))                                            \
      ::ql::platform::Logger::write(__func__, __LINE__, lvl, ::fmt::format(__VA_ARGS__)); \
  } while (0)
#define QL_LOGD(...) QL_LOG_AT(::ql::platform::LogLevel::Debug, __VA_ARGS__)
#define QL_LOGI(...) QL_LOG_AT(::ql::platform::LogLevel::Info, __VA_ARGS__)
#define QL_LOGE(...) QL_LOG_AT(::ql::platform::LogLevel::Error, __VA_ARGS__)
