#pragma once
// The raw sqlite3 baseline the store benchmarks measure against: one connection and the few calls
// they make on it, failing loudly so a broken baseline never reads as a fast one.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ql::bench {

inline sqlite3* raw = nullptr;

inline void check(int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(raw));
    std::abort();
  }
}

inline sqlite3_stmt* prepare(const char* sql) {
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), sql);
  return st;
}

inline void bindText(sqlite3_stmt* st, int i, const std::string& s) {
  sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace ql::bench
