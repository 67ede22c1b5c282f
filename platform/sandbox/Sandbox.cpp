/*
 * Works out where the app's folders live and writes or reads whole files inside them. The one
 * Sandbox takes its bundle folder from QL_BUNDLE_DIR or the compiled default, and its root from
 * QL_SANDBOX_DIR, else HOME/.qingluo, else /tmp/.qingluo. Setting the root creates the standard
 * folders beneath it. writeFileAtomically fills a uniquely named temp file, syncs it and renames
 * it over the target. readFile returns a file's whole contents.
 */
#include "platform/sandbox/Sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/log/Log.h"

#ifndef QL_RESOURCES_DIR
#define QL_RESOURCES_DIR "resources"
#endif

namespace ql::platform {

Sandbox& Sandbox::current() {
  // The heap object is never deleted, so it stays usable while other statics are being destroyed
  // at exit.
  static Sandbox* sandbox = new Sandbox();
  return *sandbox;
}

Sandbox::Sandbox() {
  const char* bundle = std::getenv("QL_BUNDLE_DIR");
  // An unset or empty variable falls back to the default, so QL_BUNDLE_DIR="" behaves like no
  // variable at all.
  bundle_ = bundle && *bundle ? fs::path(bundle) : fs::path(QL_RESOURCES_DIR);
  const char* home = std::getenv("QL_SANDBOX_DIR");
  if (home && *home) {
    setRoot(home);
  } else {
    const char* h = std::getenv("HOME");
    setRoot(fs::path(h && *h ? h : "/tmp") / ".qingluo");
  }
}

void Sandbox::setRoot(const fs::path& root) {
  root_ = root;
  std::error_code ec;
  // Creating Caches also creates Library, which is why library() is not listed. Failures are only
  // logged, so a later write into a missing folder fails on its own.
  for (const auto& dir : {documents(), caches(), applicationSupport(), preferences(), tmp()}) {
    fs::create_directories(dir, ec);
    if (ec) QL_LOGE("cannot create {}: {}", dir.string(), ec.message());
  }
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, unsigned mode) {
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  // The process id and a per-process counter keep temp names distinct between threads and between
  // processes writing the same path, for example "a.json.tmp.4242.0", then ".1".
  tmp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    QL_LOGE("cannot write {}", tmp.string());
    return false;
  }
  ::fchmod(fd, mode);  // the umask must not widen or narrow what was asked
  const char* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  // Handles short writes by advancing past what was written, and retries a write that a signal
  // interrupted.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data is synced before the rename, so the new name never points at unwritten bytes.
  ok = ok && ::fsync(fd) == 0;
  // close runs even after an earlier failure, because it is evaluated before `ok`.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    QL_LOGE("cannot write {}", path.string());
    ::unlink(tmp.c_str());
  }
  return ok;
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives nullopt, while an empty file gives an empty string.
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace ql::platform
