#pragma once
// Test-only: writes wire bytes field by field from the protocol's tables, independently of the
// codec, so that encoders are compared with hand-built fixtures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ql::test {

class WireBytes {
 public:
  // A header with a placeholder length; pdu() fills it in.
  static WireBytes header(uint32_t command, const std::array<uint8_t, 16>& sequence,
                          int16_t version = 1) {
    WireBytes w;
    w.i32(0).i16(version).u32(command);
    for (uint8_t b : sequence) w.u8(b);
    return w;
  }
  WireBytes& u8(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  WireBytes& i16(int16_t v) { return be(static_cast<uint16_t>(v), 2); }
  WireBytes& i32(int32_t v) { return be(static_cast<uint32_t>(v), 4); }
  WireBytes& u32(uint32_t v) { return be(v, 4); }
  WireBytes& i64(int64_t v) { return be(static_cast<uint64_t>(v), 8); }
  WireBytes& str(std::string_view s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  WireBytes& raw(const std::vector<uint8_t>& v) {
    b_.insert(b_.end(), v.begin(), v.end());
    return *this;
  }
  WireBytes& zeros(size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  // The bytes with the length field set to their count.
  std::vector<uint8_t> pdu() const { return withLength(static_cast<int32_t>(b_.size())); }
  std::vector<uint8_t> withLength(int32_t length) const {
    auto out = b_;
    for (int i = 0; i < 4; ++i)
      out[i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (24 - 8 * i));
    return out;
  }
  const std::vector<uint8_t>& bytes() const { return b_; }

 private:
  WireBytes& be(uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) b_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> b_;
};

inline constexpr std::array<uint8_t, 16> kTestSequence = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};

// 32-character ASCII ids.
inline std::string testId(char c) { return std::string(32, c); }

inline std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// The id of the group the PDU tests address.
inline const std::string kTestGroup = testId('g');

// A PDU's bytes under the test sequence; the test fails if it cannot be encoded.
template <class P>
std::vector<uint8_t> encoded(P& pdu) {
  pdu.m_Sequence = kTestSequence;
  std::vector<uint8_t> out;
  EXPECT_TRUE(pdu.encode(out)) << pdu.lastError();
  return out;
}

}  // namespace ql::test
