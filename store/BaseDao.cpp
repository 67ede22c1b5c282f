/*
 * Implements BaseDao's time conversion and Query, which wraps a SQLiteCpp statement held by
 * reference. A Query resets the statement and clears its bindings when it is made, so a cached
 * statement left mid-run starts clean, and it resets the statement again when destroyed. Each bind
 * takes the next parameter index, so parameters are numbered from 1 in call order. The optional
 * overloads bind NULL when empty, which also uses up an index.
 */
#include "store/BaseDao.h"

#include <cmath>

#include "platform/Json.h"

namespace ql {

void BaseDao::commit() { ObjectStore::shared().commit(); }

double BaseDao::toStoreTime(TimePoint t) {
  // Fractional seconds are kept: one and a half seconds after the epoch is stored as 1.5.
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

BaseDao::TimePoint BaseDao::fromStoreTime(double seconds) {
  // The value is rounded to the nearest microsecond: 1.5 becomes 1500000 µs, so tiny
  // floating-point errors do not shift the time.
  auto micros = std::llround(seconds * 1e6);
  return TimePoint(
      std::chrono::duration_cast<TimePoint::duration>(std::chrono::microseconds(micros)));
}

BaseDao::Query::Query(SQLite::Statement& statement) : statement_(statement) {
  // tryReset returns an error code instead of throwing, so an earlier failed run cannot break the
  // construction.
  statement_.tryReset();
  statement_.clearBindings();
}

// The destructor uses tryReset as well, so it never throws.
BaseDao::Query::~Query() { statement_.tryReset(); }

BaseDao::Query& BaseDao::Query::bind(const Text& value) {
  return value ? bind(*value) : bindNull();
}

BaseDao::Query& BaseDao::Query::bind(const std::string& value) {
  // The pre-increment makes the first bind go to index 1, which is what SQLite expects.
  statement_.bind(++index_, value);
  return *this;
}

BaseDao::Query& BaseDao::Query::bind(const char* value) {
  statement_.bind(++index_, value);
  return *this;
}

BaseDao::Query& BaseDao::Query::bind(int32_t value) {
  statement_.bind(++index_, value);
  return *this;
}

BaseDao::Query& BaseDao::Query::bind(int64_t value) {
  statement_.bind(++index_, static_cast<int64_t>(value));
  return *this;
}

BaseDao::Query& BaseDao::Query::bind(const std::optional<int64_t>& value) {
  return value ? bind(*value) : bindNull();
}

BaseDao::Query& BaseDao::Query::bind(TimePoint value) {
  statement_.bind(++index_, toStoreTime(value));
  return *this;
}

BaseDao::Query& BaseDao::Query::bind(const std::optional<TimePoint>& value) {
  return value ? bind(*value) : bindNull();
}

BaseDao::Query& BaseDao::Query::bindNull() {
  // Binding an index with no value gives it NULL.
  statement_.bind(++index_);
  return *this;
}

BaseDao::Query& BaseDao::Query::bindList(const std::vector<std::string>& values) {
  // The list is sent as one JSON array text: {"a","b"} is sent as ["a","b"].
  return bind(Json(values).dump());
}

BaseDao::Query& BaseDao::Query::bindList(const std::vector<int32_t>& values) {
  return bind(Json(values).dump());
}

bool BaseDao::Query::next() { return statement_.executeStep(); }

int BaseDao::Query::run() { return statement_.exec(); }

BaseDao::Text BaseDao::Query::text(int column) const {
  auto c = statement_.getColumn(column);
  if (c.isNull()) return std::nullopt;
  // The column is read as bytes with an explicit length, so embedded NUL bytes are kept.
  return std::string(static_cast<const char*>(c.getBlob()), static_cast<size_t>(c.getBytes()));
}

int32_t BaseDao::Query::int32(int column) const {
  // A NULL column reads as 0 here.
  return static_cast<int32_t>(statement_.getColumn(column).getInt64());
}

std::optional<int64_t> BaseDao::Query::integer(int column) const {
  auto c = statement_.getColumn(column);
  if (c.isNull()) return std::nullopt;
  return c.getInt64();
}

std::optional<BaseDao::TimePoint> BaseDao::Query::time(int column) const {
  auto c = statement_.getColumn(column);
  if (c.isNull()) return std::nullopt;
  // Dates are stored as REAL, so they are read back with getDouble.
  return fromStoreTime(c.getDouble());
}

bool BaseDao::Query::isNull(int column) const { return statement_.getColumn(column).isNull(); }

}  // namespace ql
