#pragma once
// The log file: sends the process's standard error (where the one logger writes) to a
// time-stamped file in D/log, and records uncaught exceptions with their call stacks there.
#include <filesystem>
#include <optional>

namespace ql {

class DSLogger {
 public:
  // Reopens standard error in append mode on D/log/tavu_<local yyyy_MM_dd_HH_mm_ss>.log. Returns
  // the file, or none (logging stays on the console) when the folder or file cannot be made.
  static std::optional<std::filesystem::path> RedirectNSLogToDocumentFolder();
  // Installs the uncaught-exception record (std::set_terminate): name, reason and symbols are
  // written to standard error, then the process aborts.
  static void StartLogCrashInfo();
};

}  // namespace ql
