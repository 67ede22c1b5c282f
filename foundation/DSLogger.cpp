/*
 * Turns standard error into a per-launch log file and installs a terminate handler that writes a
 * crash record. The handler writes to whatever standard error is when it runs. So the record lands
 * in the log file only if the redirect has already happened.
 */
#include "foundation/DSLogger.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "foundation/DateUtils.h"
#include "platform/sandbox/Sandbox.h"

namespace ql {
namespace {

std::string demangle(const char* name) {
  int status = 0;
  // __cxa_demangle returns malloc'd text, which is freed here; when demangling fails, the mangled
  // name is kept.
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string text = (status == 0 && out) ? out : name;
  std::free(out);
  return text;
}

[[noreturn]] void HandleRootException() {
  // Keeps this line's number for the report header, which then reads HandleRootException[N].
  const int line = __LINE__;
  std::string name = "unknown";
  std::string reason;
  if (std::exception_ptr current = std::current_exception()) {
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
      name = demangle(type->name());
    }
    // Rethrowing the current exception is the only way to reach what(); an exception not derived
    // from std::exception leaves the reason empty.
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
    }
  } else {
    // Reached when std::terminate runs with no active exception.
    name = "std::terminate";
  }
  std::string symbols;
  void* frames[128];
  // At most 128 frames are captured; backtrace_symbols returns one malloc'd block, which is freed
  // as a whole.
  int count = ::backtrace(frames, 128);
  if (char** lines = ::backtrace_symbols(frames, count)) {
    for (int i = 0; i < count; ++i) {
      symbols += lines[i];
      symbols += "\r\n";
    }
    std::free(lines);
  }
  std::string report = fmt::format(
      "{}[{}]\r\nError: [Uncaught Exception]\r\nName: {}\r\nReason: {}\r\n[Symbols Start]\r\n"
      "{}[Symbols End]\n",
      "HandleRootException", line, name, reason, symbols);
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

std::optional<std::filesystem::path> DSLogger::RedirectNSLogToDocumentFolder() {
  namespace fs = std::filesystem;
  fs::path folder = platform::Sandbox::current().documents() / "log";
  std::error_code ec;
  fs::create_directory(folder, ec);  // that one level only; a failure shows when opening
  // getNowDate is shifted by the local offset and date2StringByFormat formats as UTC, so the stamp
  // shows local wall-clock time.
  std::string stamp =
      DateUtils::date2StringByFormat(DateUtils::getNowDate(), "yyyy_MM_dd_HH_mm_ss");
  fs::path file = folder / ("tavu_" + stamp + ".log");
  // Check first: a failed freopen would leave standard error closed.
  FILE* probe = std::fopen(file.c_str(), "a+");
  if (!probe) return std::nullopt;
  std::fclose(probe);
  // Buffered output goes to the old target before the stream is reopened.
  std::fflush(stderr);
  if (!std::freopen(file.c_str(), "a+", stderr)) return std::nullopt;
  return file;
}

void DSLogger::StartLogCrashInfo() { std::set_terminate(HandleRootException); }

}  // namespace ql
