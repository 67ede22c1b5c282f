#pragma once
// The base of every data-access class: the one save operation, `commit`, and the small tools the
// classes share to run their prepared statements and to turn columns into record fields.
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "store/ObjectStore.h"

namespace ql {

class BaseDao {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Text = std::optional<std::string>;

  // Writes every change not yet saved, from any data-access class; does nothing without one.
  static void commit();

  // Dates are kept as REAL seconds since 1970 UTC; reading back rounds to the microsecond,
  // which a double holds exactly for any date of this century.
  static double toStoreTime(TimePoint t);
  static TimePoint fromStoreTime(double seconds);

  // The tools below are for the data-access classes only.

  // One run of a cached statement: bindings go in order from index 1, and the statement is
  // reset when the run ends, so no read stays open on the connection.
  class Query {
   public:
    explicit Query(const char* sql) : Query(ObjectStore::shared().statement(sql)) {}
    explicit Query(SQLite::Statement& statement);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(const Text& value);
    Query& bind(const std::string& value);
    Query& bind(const char* value);
    Query& bind(int32_t value);
    Query& bind(int64_t value);
    Query& bind(const std::optional<int64_t>& value);
    Query& bind(TimePoint value);
    Query& bind(const std::optional<TimePoint>& value);
    Query& bindNull();
    // A list for `IN (SELECT value FROM json_each(?))`: one parameter however long the list.
    Query& bindList(const std::vector<std::string>& values);
    Query& bindList(const std::vector<int32_t>& values);

    bool next();  // steps to the next row; false at the end
    int run();    // runs a change to its end; the number of rows changed

    Text text(int column) const;
    int32_t int32(int column) const;  // 0 when NULL
    std::optional<int64_t> integer(int column) const;
    std::optional<TimePoint> time(int column) const;
    bool isNull(int column) const;

   private:
    SQLite::Statement& statement_;
    int index_ = 0;
  };

  static ObjectStore& store() { return ObjectStore::shared(); }

  // Runs a read; any failure is logged and gives `fallback`.
  template <class R, class F>
  static R reading(const char* operation, R fallback, F&& body) {
    try {
      return body();
    } catch (const std::exception& e) {
      QL_LOGE("{} failed: {}", operation, e.what());
      return fallback;
    }
  }

  // Runs a change; a failure is logged, drops the pending transaction so that no half of a
  // change is ever saved, and gives `fallback`.
  template <class R, class F>
  static R writing(const char* operation, R fallback, F&& body) {
    try {
      return body();
    } catch (const std::exception& e) {
      QL_LOGE("{} failed: {}", operation, e.what());
      ObjectStore::shared().rollback();
      return fallback;
    }
  }
};

}  // namespace ql
