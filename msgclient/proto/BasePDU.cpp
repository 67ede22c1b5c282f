/*
 * Encodes and decodes the fixed PDU header and the body fields that every subclass shares.
 * Encoding is a chain: encode() clears the buffer and writes the header with a provisional length,
 * the subclass appends its body through the append* writers, and encodeFinish() patches the real
 * total into bytes 0-3. Decoding uses one ByteReader per object: decode() checks the length field
 * and reads the header, then each decode* reader reads at m_decodeRange.location and advances it,
 * and decodeFinish() reports whether any read ran past the end. Every refusal goes through
 * failEncode() or sets lastError_, so the reason names the command.
 */
#include "msgclient/proto/BasePDU.h"

#include <algorithm>
#include <limits>

#include "msgclient/proto/ByteWriter.h"

namespace ql {

namespace {
// Renders the command as fixed-width hex for error texts, filling nibbles from the right:
// 0x80000003 becomes "0x80000003" and 0x7777 becomes "0x00007777".
std::string hexCommand(uint32_t cmd) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s = "0x00000000";
  for (int i = 0; i < 8; ++i) s[9 - i] = kDigits[(cmd >> (4 * i)) & 0xF];
  return s;
}
}  // namespace

BasePDU::BasePDU() : m_Sequence(RncfUtils::createGUID()) {}
BasePDU::BasePDU(uint32_t command) : m_Cmd(command), m_Sequence(RncfUtils::createGUID()) {}

// The length written here is only the header size, so a header-only PDU is already well formed;
// any body makes it stale until encodeFinish() runs.
bool BasePDU::encode(Bytes& buffer) {
  buffer.clear();
  ByteWriter w(buffer);
  w.i32(static_cast<int32_t>(kPDUHeaderLength));
  w.i16(m_Version);
  w.u32(m_Cmd);
  w.bytes(m_Sequence);
  return true;
}

// The limit is INT32_MAX rather than UINT32_MAX because decode() reads the length field back as a
// signed 32-bit value and refuses it when negative.
bool BasePDU::encodeFinish(Bytes& buffer) {
  if (buffer.size() < kPDUHeaderLength) return failEncode("buffer holds no header");
  if (buffer.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return failEncode("PDU of " + std::to_string(buffer.size()) +
                      " bytes exceeds the length field");
  ByteWriter::patchU32(buffer, 0, static_cast<uint32_t>(buffer.size()));
  return true;
}

bool BasePDU::requireIdWidth(std::string_view id, const char* what) {
  if (id.size() == std::tuple_size_v<PDUId>) return true;
  return failEncode(std::string(what) + " of " + std::to_string(id.size()) +
                    " bytes does not fill its 32-byte field");
}

bool BasePDU::requireAddressIds(std::string_view toId, const std::optional<std::string>& fromId) {
  return requireIdWidth(toId, "receiver id") && (!fromId || requireIdWidth(*fromId, "sender id"));
}

bool BasePDU::failEncode(std::string reason) {
  lastError_ = "encode " + hexCommand(m_Cmd) + ": " + std::move(reason);
  return false;
}

// Seeks when m_decodeRange.location was changed from outside, so that field, not the reader,
// decides where the next read starts.
ByteReader& BasePDU::cursor() {
  if (reader_.position() != m_decodeRange.location) reader_.seek(m_decodeRange.location);
  return reader_;
}

// Runs after every read so that m_decodeRange always reflects the reader: the next offset and the
// width of the read just done.
void BasePDU::syncRange() {
  m_decodeRange.location = reader_.position();
  m_decodeRange.length = reader_.lastWidth();
}

// The reader starts at the stored location, which is 26 after a successful decode, so a second
// decode on the same object reads its length from the wrong place and fails.
bool BasePDU::decode(std::span<const uint8_t> data) {
  reader_ = ByteReader(data, m_decodeRange.location);
  int32_t length = reader_.i32();
  syncRange();
  // A failed reader means fewer than 4 bytes. Example: 30 bytes with a length of 26 is refused
  // here.
  if (reader_.failed() || length < 0 || static_cast<size_t>(length) != data.size()) {
    lastError_ = "decode: length field " + std::to_string(length) + " differs from data size " +
                 std::to_string(data.size());
    reader_.fail(lastError_);
    return false;
  }
  // Consistent but too short, such as {0,0,0,4}, is still refused. Fields are assigned only after
  // both checks, so a refused PDU keeps its old version, command and sequence.
  if (data.size() < kPDUHeaderLength || reader_.position() != 4) {
    lastError_ = "decode: " + std::to_string(data.size()) + " bytes hold no whole header";
    reader_.fail(lastError_);
    return false;
  }
  m_Version = reader_.i16();
  m_Cmd = reader_.u32();
  reader_.into(m_Sequence);
  syncRange();
  return true;
}

bool BasePDU::decodeFinish() {
  if (reader_.ok()) return true;
  lastError_ = "decode " + hexCommand(m_Cmd) + ": " + reader_.error();
  return false;
}

void BasePDU::appendByte(uint8_t v, Bytes& buffer) { ByteWriter(buffer).u8(v); }
void BasePDU::appendshort(int16_t v, Bytes& buffer) { ByteWriter(buffer).i16(v); }
void BasePDU::appendint(int32_t v, Bytes& buffer) { ByteWriter(buffer).i32(v); }
void BasePDU::appendlonglongint(int64_t v, Bytes& buffer) { ByteWriter(buffer).i64(v); }
void BasePDU::appendBytes(const uint8_t* bytes, size_t length, Bytes& buffer) {
  ByteWriter(buffer).bytes(bytes, length);
}
void BasePDU::appendNSData(std::span<const uint8_t> data, Bytes& buffer) {
  ByteWriter(buffer).bytes(data);
}
void BasePDU::appendNSStringUTF8(std::string_view text, Bytes& buffer) {
  ByteWriter(buffer).text(text);
}

// One count byte holds the UTF-8 byte count, so the limit is on bytes, not characters: "张三" is 6
// bytes.
bool BasePDU::appendNSString(std::string_view text, Bytes& buffer) {
  if (text.size() > 255)
    return failEncode("short text of " + std::to_string(text.size()) + " bytes exceeds 255");
  ByteWriter w(buffer);
  w.u8(static_cast<uint8_t>(text.size()));
  w.text(text);
  return true;
}

// The count is written as signed, so the limit is 32767, not 65535.
bool BasePDU::appendCount16(size_t n, const char* what, Bytes& buffer) {
  if (n > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
    return failEncode(std::string(what) + " of " + std::to_string(n) + " exceeds a 16-bit field");
  appendshort(static_cast<int16_t>(n), buffer);
  return true;
}

bool BasePDU::appendCount32(size_t n, const char* what, Bytes& buffer) {
  if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return failEncode(std::string(what) + " of " + std::to_string(n) + " exceeds a 32-bit field");
  appendint(static_cast<int32_t>(n), buffer);
  return true;
}

uint8_t BasePDU::decodeByte() {
  auto v = cursor().u8();
  syncRange();
  return v;
}
int16_t BasePDU::decodeshort() {
  auto v = cursor().i16();
  syncRange();
  return v;
}
int32_t BasePDU::decodeint() {
  auto v = cursor().i32();
  syncRange();
  return v;
}
int64_t BasePDU::decodelonglongint() {
  auto v = cursor().i64();
  syncRange();
  return v;
}

// checkedCount turns a negative or oversized length into a failed reader, and the read then yields
// no bytes.
Bytes BasePDU::decodeNSData(int64_t length) {
  auto& r = cursor();
  auto b = r.bytes(r.checkedCount(length, "data length"), "data");
  syncRange();
  return Bytes(b.begin(), b.end());
}

std::optional<std::string> BasePDU::decodeNSStingUTF8(int64_t length) {
  auto& r = cursor();
  auto s = r.utf8(r.checkedCount(length, "text length"));
  syncRange();
  return s;
}

// The count byte is read first. If the text is invalid UTF-8, the cursor still moves past all n
// bytes.
std::optional<std::string> BasePDU::decodeNSString() {
  auto& r = cursor();
  size_t n = r.u8();
  auto s = r.utf8(n, "short text");
  syncRange();
  return s;
}

bool BasePDU::decodeBytes(std::span<uint8_t> destination) {
  bool ok = cursor().into(destination);
  syncRange();
  return ok;
}

// Wrong-sized text is ignored silently, and the field keeps whatever it held before.
void BasePDU::copyId(PDUId& field, std::string_view text) {
  if (text.size() == field.size()) std::copy(text.begin(), text.end(), field.begin());
}

std::string BasePDU::idText(const PDUId& field) { return bytesText(field); }

// An all-zero field is valid UTF-8 and comes back as 32 NUL characters, not as "".
std::string BasePDU::bytesText(std::span<const uint8_t> bytes) {
  if (!ByteReader::isValidUtf8(bytes.data(), bytes.size())) return {};
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace ql
