#pragma once
// A bounds-checked reading cursor over received bytes, shared by every PDU decoder. A read that
// would pass the end fails the cursor for good (a sticky flag): it and every later read return
// zero or nothing and the position stays put, so a decoder can read all its fields and check once.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ql {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> data, size_t position = 0)
      : data_(data), pos_(position <= data.size() ? position : data.size()) {}

  bool ok() const { return !failed_; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  size_t position() const { return pos_; }
  size_t remaining() const { return data_.size() - pos_; }
  size_t size() const { return data_.size(); }
  // The width of the last successful read.
  size_t lastWidth() const { return last_; }
  void seek(size_t position);

  // Marks the cursor failed with a reason (the first reason is kept).
  void fail(std::string reason);

  uint8_t u8() { return static_cast<uint8_t>(be(1, "byte")); }
  int16_t i16() { return static_cast<int16_t>(be(2, "short")); }
  int32_t i32() { return static_cast<int32_t>(be(4, "int")); }
  uint32_t u32() { return static_cast<uint32_t>(be(4, "int")); }
  int64_t i64() { return static_cast<int64_t>(be(8, "long long")); }

  // The next n bytes as a view into the data; empty (and failed) when fewer remain.
  std::span<const uint8_t> bytes(size_t n, const char* what = "bytes");
  // Fills `dest` exactly; leaves it untouched on failure.
  bool into(std::span<uint8_t> dest, const char* what = "fixed field");
  // The next n bytes as text; absent when they are not valid UTF-8 (the cursor still moves on).
  std::optional<std::string> utf8(size_t n, const char* what = "text");
  // A length or count read from the data: a negative one fails the cursor and gives 0.
  size_t checkedCount(int64_t value, const char* what);

  // Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
  // U+10FFFF).
  static bool isValidUtf8(const uint8_t* p, size_t n);

 private:
  uint64_t be(size_t width, const char* what);
  bool take(size_t n, const char* what);

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  size_t last_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace ql
