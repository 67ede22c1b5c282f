#pragma once
// Appends big-endian integers and raw bytes to a growing buffer: the one writer behind every PDU's
// encoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ql {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& buffer) : buf_(buffer) {}

  void u8(uint8_t v) { buf_.push_back(v); }
  void i16(int16_t v) { be(static_cast<uint16_t>(v), 2); }
  void u16(uint16_t v) { be(v, 2); }
  void i32(int32_t v) { be(static_cast<uint32_t>(v), 4); }
  void u32(uint32_t v) { be(v, 4); }
  void i64(int64_t v) { be(static_cast<uint64_t>(v), 8); }
  void bytes(const uint8_t* p, size_t n) {
    if (n) buf_.insert(buf_.end(), p, p + n);
  }
  void bytes(std::span<const uint8_t> b) { bytes(b.data(), b.size()); }
  void text(std::string_view s) { bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

  // Overwrites four bytes at `offset` (which must lie inside the buffer) with a big-endian value.
  static void patchU32(std::vector<uint8_t>& buf, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) buf[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  }

 private:
  void be(uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t>& buf_;
};

}  // namespace ql
