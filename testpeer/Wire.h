#pragma once
// The message server's own byte-level PDU writer and reader, written from the wire layout alone
// (independent of the client's codec, so the two check each other): the 26-byte big-endian header
// {int32 total length, int16 version, int32 command, 16-byte sequence}, body fields, framing of a
// byte stream into whole PDUs, the login PDU, and builders of framing noise.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql::peer {

using Sequence = std::array<uint8_t, 16>;

namespace cmd {
constexpr uint32_t kResponse = 0x80000000u;
constexpr uint32_t kLogin = 0x00000001u;
constexpr uint32_t kLoginResp = 0x80000001u;
constexpr uint32_t kQuit = 0x00000002u;
constexpr uint32_t kQuitResp = 0x80000002u;
constexpr uint32_t kAct = 0x00000003u;
constexpr uint32_t kActResp = 0x80000003u;
constexpr uint32_t kMsgFromClient = 0x00001100u;
constexpr uint32_t kExtMsgFromClient = 0x00001101u;
constexpr uint32_t kVideoMsgFromClient = 0x00001102u;
constexpr uint32_t kMsgToClient = 0x00001200u;
constexpr uint32_t kReady = 0x00001400u;
constexpr uint32_t kGroupCreate = 0x00001500u;
constexpr uint32_t kGroupExit = 0x00001501u;
constexpr uint32_t kGroupDetail = 0x00001600u;
constexpr uint32_t kImage = 0x00001700u;
constexpr uint32_t kSplit = 0x00005000u;
}  // namespace cmd

constexpr size_t kHeaderSize = 26;
constexpr int32_t kMaxFrameLength = 40960;  // the client treats this length and above as noise

Sequence randomSequence();

struct Header {
  int32_t length = 0;
  int16_t version = 0;
  uint32_t command = 0;
  Sequence sequence{};
};

// One whole PDU as received: header fields and all its bytes, header included.
struct Frame {
  Header header;
  std::string bytes;
  std::string_view body() const { return std::string_view(bytes).substr(kHeaderSize); }
};

// Builds one PDU: header first, then body fields, then finish() writes the total length.
class PduWriter {
 public:
  explicit PduWriter(uint32_t command, const Sequence& sequence = randomSequence(),
                     int16_t version = 1);
  PduWriter& u8(uint8_t v);
  PduWriter& i16(int16_t v);
  PduWriter& i32(int32_t v);
  PduWriter& i64(int64_t v);
  PduWriter& bytes(std::string_view raw);
  // Exactly `width` bytes: the text cut or padded with zero bytes.
  PduWriter& fixed(std::string_view text, size_t width);
  // One count byte (the byte count), then the bytes.
  PduWriter& str8(std::string_view text);
  std::string finish() const;                      // with the length field set to the total size
  std::string unfinished() const { return buf_; }  // as written, length field still 26

 private:
  std::string buf_;
};

// Reads one whole PDU. Reads past the end fail softly: the reader stays at the end, returns zero
// or empty values and remembers it in ok().
class PduReader {
 public:
  explicit PduReader(std::string_view whole);
  const Header& header() const { return header_; }
  bool headerValid() const { return headerValid_; }  // length field equals the byte count
  uint8_t u8();
  int16_t i16();
  int32_t i32();
  int64_t i64();
  std::string bytes(size_t n);
  std::string str8();
  size_t remaining() const { return data_.size() - pos_; }
  bool ok() const { return ok_; }

 private:
  bool take(size_t n);
  std::string_view data_;
  size_t pos_ = kHeaderSize;
  Header header_;
  bool headerValid_ = false;
  bool ok_ = true;
};

Header readHeader(std::string_view bytes);  // bytes must hold at least 26 bytes

// A header-only PDU (Act, Act reply, Ready, ...).
std::string headerOnly(uint32_t command, const Sequence& sequence = randomSequence());

// Cuts a byte stream into whole PDUs. A length below 26 or of 40960 and above is noise: one byte is
// dropped and the scan goes on, as the client does.
class FrameSplitter {
 public:
  void feed(std::string_view chunk);
  std::optional<Frame> next();
  size_t droppedBytes() const { return dropped_; }
  size_t buffered() const { return buf_.size(); }

 private:
  std::string buf_;
  size_t dropped_ = 0;
};

// The login PDU's body: type, token and name as short texts, 14 timestamp bytes, ext info with a
// one-byte length.
struct LoginInfo {
  uint8_t loginType = 0;
  std::string token;
  std::string name;
  std::string timestamp;
  std::string extInfo;
  bool complete = false;  // every field was present
};
LoginInfo parseLogin(std::string_view whole);
std::string buildLogin(const LoginInfo& login, const Sequence& sequence = randomSequence());

// Framing noise, byte for byte.
namespace noise {
// 26 bytes whose length field reads 40960 (00 00 A0 00), the rest zero.
std::string overLongLength();
// 26 bytes whose length field reads `length` (below 26, negative included); the rest is 0xFF for a
// negative length, else zero. A one-byte resynchronisation walks through 0 and negative lengths
// cleanly; a small positive one (1..25) reads, one byte on, as a longer frame that swallows what
// follows, which is worth testing on purpose.
std::string shortLength(int32_t length);
// Cuts `bytes` at the given sizes; whatever is left forms the last chunk.
std::vector<std::string> split(std::string_view bytes, const std::vector<size_t>& sizes);
// Several PDUs as one chunk.
std::string coalesce(const std::vector<std::string>& pdus);
}  // namespace noise

}  // namespace ql::peer
