/*
 * Encodes and decodes the binary PDUs of the peer's socket protocol, all big-endian. The header
 * holds a 4-byte total length, a 2-byte version, a 4-byte command and a 16-byte sequence.
 * PduWriter appends fields after that header, and finish() patches the real length. PduReader
 * reads fields and, once a read runs out of bytes, stays failed. FrameSplitter cuts a byte stream
 * into whole frames and skips bytes that can't start one. The login codec and the noise helpers
 * are built on these; the noise helpers make split, merged or malformed input.
 */
#include "testpeer/Wire.h"

#include <openssl/rand.h>

#include <cstring>

namespace ql::peer {
namespace {

// Writes the low `width` bytes of `v` most significant first: 0x0102 with width 2 gives the bytes
// 01 02.
void putBig(std::string& out, uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Does no bounds check, so callers must make sure `at + width` bytes exist.
uint64_t getBig(std::string_view in, size_t at, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<uint8_t>(in[at + i]);
  return v;
}

}  // namespace

Sequence randomSequence() {
  Sequence s{};
  RAND_bytes(s.data(), static_cast<int>(s.size()));
  s[6] = static_cast<uint8_t>((s[6] & 0x0F) | 0x40);  // a version 4 UUID, like the client's
  // The top two bits of byte 8 are set to 10, the RFC 4122 variant.
  s[8] = static_cast<uint8_t>((s[8] & 0x3F) | 0x80);
  return s;
}

Header readHeader(std::string_view bytes) {
  Header h;
  // Reads the header's 26 bytes without bounds checks. PduReader and FrameSplitter check the size
  // before calling.
  h.length = static_cast<int32_t>(getBig(bytes, 0, 4));
  h.version = static_cast<int16_t>(getBig(bytes, 4, 2));
  h.command = static_cast<uint32_t>(getBig(bytes, 6, 4));
  std::memcpy(h.sequence.data(), bytes.data() + 10, 16);
  return h;
}

// --- PduWriter -------------------------------------------------------------------------------

PduWriter::PduWriter(uint32_t command, const Sequence& sequence, int16_t version) {
  // The length is only a placeholder here; finish() overwrites it with the real size.
  putBig(buf_, kHeaderSize, 4);
  putBig(buf_, static_cast<uint16_t>(version), 2);
  putBig(buf_, command, 4);
  buf_.append(reinterpret_cast<const char*>(sequence.data()), sequence.size());
}

PduWriter& PduWriter::u8(uint8_t v) {
  buf_.push_back(static_cast<char>(v));
  return *this;
}
PduWriter& PduWriter::i16(int16_t v) {
  putBig(buf_, static_cast<uint16_t>(v), 2);
  return *this;
}
PduWriter& PduWriter::i32(int32_t v) {
  putBig(buf_, static_cast<uint32_t>(v), 4);
  return *this;
}
PduWriter& PduWriter::i64(int64_t v) {
  putBig(buf_, static_cast<uint64_t>(v), 8);
  return *this;
}
PduWriter& PduWriter::bytes(std::string_view raw) {
  buf_.append(raw);
  return *this;
}
PduWriter& PduWriter::fixed(std::string_view text, size_t width) {
  std::string f(text.substr(0, width));
  // Cuts the text to `width` or pads it with NULs, so "abc" with width 5 becomes "abc\0\0\0" cut
  // to five bytes, that is "abc\0\0".
  f.resize(width, '\0');
  buf_ += f;
  return *this;
}
PduWriter& PduWriter::str8(std::string_view text) {
  // The length prefix is a single byte.
  u8(static_cast<uint8_t>(text.size() & 0xFF));
  return bytes(text);
}

// Works on a copy, so the writer is left unchanged and finish() can be called again. The length
// counts the whole PDU, header included.
std::string PduWriter::finish() const {
  std::string out = buf_;
  std::string len;
  putBig(len, out.size(), 4);
  out.replace(0, 4, len);
  return out;
}

std::string headerOnly(uint32_t command, const Sequence& sequence) {
  return PduWriter(command, sequence).finish();
}

// --- PduReader -------------------------------------------------------------------------------

PduReader::PduReader(std::string_view whole) : data_(whole) {
  // Input shorter than a header leaves the reader failed and exhausted, so every read returns zero
  // or empty.
  if (whole.size() < kHeaderSize) {
    pos_ = whole.size();
    ok_ = false;
    return;
  }
  header_ = readHeader(whole);
  // headerValid only compares the declared length with the input size. It is kept apart from ok_,
  // which tracks running out of bytes.
  headerValid_ = header_.length == static_cast<int32_t>(whole.size());
}

// Only checks; each reader advances pos_ itself. A failure moves pos_ to the end, so every later
// non-empty read fails too.
bool PduReader::take(size_t n) {
  if (n > remaining()) {
    pos_ = data_.size();
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t PduReader::u8() {
  if (!take(1)) return 0;
  return static_cast<uint8_t>(data_[pos_++]);
}
int16_t PduReader::i16() {
  if (!take(2)) return 0;
  auto v = static_cast<int16_t>(getBig(data_, pos_, 2));
  pos_ += 2;
  return v;
}
int32_t PduReader::i32() {
  if (!take(4)) return 0;
  auto v = static_cast<int32_t>(getBig(data_, pos_, 4));
  pos_ += 4;
  return v;
}
int64_t PduReader::i64() {
  if (!take(8)) return 0;
  auto v = static_cast<int64_t>(getBig(data_, pos_, 8));
  pos_ += 8;
  return v;
}
std::string PduReader::bytes(size_t n) {
  if (!take(n)) return {};
  std::string out(data_.substr(pos_, n));
  pos_ += n;
  return out;
}
// If the length byte can't be read, it comes back as 0 and the string is empty.
std::string PduReader::str8() { return bytes(u8()); }

// --- FrameSplitter ---------------------------------------------------------------------------

void FrameSplitter::feed(std::string_view chunk) { buf_.append(chunk); }

std::optional<Frame> FrameSplitter::next() {
  // A length below the header size, or at or above kMaxFrameLength, can't start a frame. One byte
  // is dropped and counted, and the search resumes at the next offset. A partial frame stays
  // buffered and gives nullopt. Each call returns at most one frame, so callers loop until
  // nullopt.
  while (buf_.size() >= kHeaderSize) {
    const auto length = static_cast<int32_t>(getBig(buf_, 0, 4));
    if (length >= kMaxFrameLength || length < static_cast<int32_t>(kHeaderSize)) {
      buf_.erase(0, 1);
      ++dropped_;
      continue;
    }
    if (buf_.size() < static_cast<size_t>(length)) return std::nullopt;
    Frame f;
    f.bytes = buf_.substr(0, static_cast<size_t>(length));
    f.header = readHeader(f.bytes);
    buf_.erase(0, static_cast<size_t>(length));
    return f;
  }
  return std::nullopt;
}

// --- Login -----------------------------------------------------------------------------------

LoginInfo parseLogin(std::string_view whole) {
  PduReader r(whole);
  LoginInfo l;
  l.loginType = r.u8();
  l.token = r.str8();
  l.name = r.str8();
  l.timestamp = r.bytes(14);
  const uint8_t extLen = r.u8();
  l.extInfo = r.bytes(extLen);
  // The login is complete only when no field ran short and the declared length equals the input
  // size.
  l.complete = r.ok() && r.headerValid();
  return l;
}

std::string buildLogin(const LoginInfo& login, const Sequence& sequence) {
  // The fields are written in the same order parseLogin reads them, with the timestamp fixed at 14
  // bytes.
  return PduWriter(cmd::kLogin, sequence)
      .u8(login.loginType)
      .str8(login.token)
      .str8(login.name)
      .fixed(login.timestamp, 14)
      .u8(static_cast<uint8_t>(login.extInfo.size() & 0xFF))
      .bytes(login.extInfo)
      .finish();
}

// --- Noise -----------------------------------------------------------------------------------

namespace noise {

// A length equal to kMaxFrameLength is already rejected by FrameSplitter, which refuses lengths at
// or above it.
std::string overLongLength() { return shortLength(kMaxFrameLength); }

std::string shortLength(int32_t length) {
  std::string out;
  putBig(out, static_cast<uint32_t>(length), 4);
  // The rest of the header is filled with 0xFF for negative lengths and with zeros otherwise.
  out.resize(kHeaderSize, length < 0 ? '\xFF' : '\0');
  return out;
}

// Cuts the bytes into pieces of the given sizes and appends whatever is left as one last piece.
// For example, 10 bytes with sizes {3, 4} give pieces of 3, 4 and 3 bytes. It stops early once the
// bytes run out.
std::vector<std::string> split(std::string_view bytes, const std::vector<size_t>& sizes) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t n : sizes) {
    if (at >= bytes.size()) break;
    out.emplace_back(bytes.substr(at, n));
    at += n;
  }
  if (at < bytes.size()) out.emplace_back(bytes.substr(at));
  return out;
}

// Joins PDUs end to end, as if several arrived in one read.
std::string coalesce(const std::vector<std::string>& pdus) {
  std::string out;
  for (const auto& p : pdus) out += p;
  return out;
}

}  // namespace noise
}  // namespace ql::peer
