/*
 * Implements the cursor's reads. Each read first asks take whether enough bytes remain, and only
 * then decodes, moves the position and records the width it read. fail keeps only the first
 * reason. take refuses every read once the cursor has failed, so failed reads return zero, an
 * empty span or nothing, and the position stays put.
 */
#include "msgclient/proto/ByteReader.h"

#include <algorithm>
#include <string_view>

namespace ql {

void ByteReader::seek(size_t position) {
  // Positions past the end are clamped to the end, so remaining() cannot wrap around.
  pos_ = position <= data_.size() ? position : data_.size();
}

void ByteReader::fail(std::string reason) {
  if (!failed_) error_ = std::move(reason);
  failed_ = true;
}

bool ByteReader::take(size_t n, const char* what) {
  if (failed_) return false;
  if (n > remaining()) {
    fail(std::string(what) + ": needs " + std::to_string(n) + " bytes at offset " +
         std::to_string(pos_) + ", " + std::to_string(remaining()) + " left");
    return false;
  }
  return true;
}

uint64_t ByteReader::be(size_t width, const char* what) {
  if (!take(width, what)) return 0;
  uint64_t v = 0;
  // Big-endian: the bytes 0x01 0x02 with width 2 give (0x01 << 8) | 0x02 = 0x0102.
  for (size_t i = 0; i < width; ++i) v = (v << 8) | data_[pos_ + i];
  pos_ += width;
  last_ = width;
  return v;
}

std::span<const uint8_t> ByteReader::bytes(size_t n, const char* what) {
  if (!take(n, what)) return {};
  auto out = data_.subspan(pos_, n);
  pos_ += n;
  last_ = n;
  return out;
}

bool ByteReader::into(std::span<uint8_t> dest, const char* what) {
  auto src = bytes(dest.size(), what);
  // Checks the sticky flag, not the span, so an empty dest still succeeds while any earlier
  // failure is reported.
  if (failed_) return false;
  std::copy(src.begin(), src.end(), dest.begin());
  return true;
}

std::optional<std::string> ByteReader::utf8(size_t n, const char* what) {
  auto b = bytes(n, what);
  // Invalid text gives nullopt without failing the cursor, and bytes() has already moved past it.
  if (failed_ || !isValidUtf8(b.data(), b.size())) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

size_t ByteReader::checkedCount(int64_t value, const char* what) {
  if (value < 0) {
    fail(std::string(what) + ": negative count " + std::to_string(value));
    return 0;
  }
  return static_cast<size_t>(value);
}

bool ByteReader::isValidUtf8(const uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    uint8_t c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A lead byte whose sequence would run past n fails instead of reading beyond the buffer.
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // For example, E0 80 80 decodes to 0 in three bytes, an overlong form, so it is rejected here.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

}  // namespace ql
