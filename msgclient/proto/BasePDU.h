#pragma once
// The base of every PDU: the 26-byte header (length, version, command, sequence), the body field
// writers and a bounds-checked decode cursor. Subclasses add their fields, encode the header and
// their body in order and decode the same way; a PDU object decodes one data value once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "msgclient/proto/ByteReader.h"
#include "msgclient/proto/PDUCommands.h"
#include "msgclient/proto/RncfUtils.h"

namespace ql {

using Bytes = std::vector<uint8_t>;
// A fixed-width 32-byte id field (account, group or message id in ASCII), all zero until set.
using PDUId = std::array<uint8_t, 32>;

// The decoded header the framing hands to receivers: host-order numbers, the sequence raw.
struct _RNCFPHeader {
  int32_t length = 0;
  int16_t version = 0;
  uint32_t command = 0;
  PDUSequence sequence{};
};

class BasePDU {
 public:
  // The decode cursor: offset of the next byte to read and the width of the last read.
  struct DecodeRange {
    uint64_t location = 0;
    uint64_t length = 0;
  };

  BasePDU();  // command 0, version 1, a fresh sequence
  explicit BasePDU(uint32_t command);
  virtual ~BasePDU() = default;
  BasePDU(const BasePDU&) = default;
  BasePDU& operator=(const BasePDU&) = default;

  uint32_t m_Cmd = 0;
  int16_t m_Version = 1;
  PDUSequence m_Sequence{};
  DecodeRange m_decodeRange;

  // Starts the buffer afresh with the header (provisional length 26); subclasses append their body
  // and call encodeFinish(). False (with lastError()) when a field cannot be written.
  virtual bool encode(Bytes& buffer);
  // Patches bytes 0-3 with the buffer's total length.
  bool encodeFinish(Bytes& buffer);
  // Reads the header of a whole PDU; false when the length field differs from the data's size
  // (the fields then keep their values). Subclasses then read their body through the cursor and
  // return decodeFinish().
  virtual bool decode(std::span<const uint8_t> data);

  // Why the last encode or decode failed (command, offsets and sizes; never body bytes).
  const std::string& lastError() const { return lastError_; }

  // Whether every field of fixed width on the wire has that width. Encoders ask first and write
  // nothing when it fails, so a PDU the server cannot parse never leaves; a sender can ask before
  // it hands the PDU on. False sets lastError() naming the field.
  virtual bool checkFields() { return true; }

  // Writers, each appending to the buffer given last.
  static void appendByte(uint8_t v, Bytes& buffer);
  static void appendshort(int16_t v, Bytes& buffer);
  static void appendint(int32_t v, Bytes& buffer);
  static void appendlonglongint(int64_t v, Bytes& buffer);
  static void appendBytes(const uint8_t* bytes, size_t length, Bytes& buffer);
  static void appendNSData(std::span<const uint8_t> data, Bytes& buffer);
  static void appendNSStringUTF8(std::string_view text, Bytes& buffer);
  // The short text "str8": one count byte (the UTF-8 byte count), then the bytes. Fails for text
  // over 255 bytes, which the count cannot describe.
  bool appendNSString(std::string_view text, Bytes& buffer);

  // Readers at the cursor. A read past the end or a negative count fails the decode; the reader
  // then returns zero or nothing.
  uint8_t decodeByte();
  int16_t decodeshort();
  int32_t decodeint();
  int64_t decodelonglongint();
  Bytes decodeNSData(int64_t length);
  // Absent when the bytes are not valid UTF-8; the cursor moves past them all the same.
  std::optional<std::string> decodeNSStingUTF8(int64_t length);
  std::optional<std::string> decodeNSString();
  bool decodeBytes(std::span<uint8_t> destination);

  static std::string md5(const uint8_t* bytes, size_t len) { return RncfUtils::md5(bytes, len); }

  // Id fields: the setter copies the text only when its UTF-8 form is exactly 32 bytes; the
  // getter reads the 32 bytes as UTF-8 text ("" when they are not valid UTF-8).
  static void copyId(PDUId& field, std::string_view text);
  static std::string idText(const PDUId& field);
  static std::string bytesText(std::span<const uint8_t> bytes);

 protected:
  // Ends a subclass decode: true when every read stayed inside the data.
  bool decodeFinish();
  // Writes a 16-bit length or count, failing the encode when it does not fit.
  bool appendCount16(size_t n, const char* what, Bytes& buffer);
  // Writes a 32-bit length, failing the encode when it does not fit.
  bool appendCount32(size_t n, const char* what, Bytes& buffer);
  // An id written as bare text fills a 32-byte field: the server reads exactly that many bytes, so
  // a shorter or longer id would shift every field after it. Nothing pads or cuts it.
  bool requireIdWidth(std::string_view id, const char* what);
  // The receiver id and, when set, the sender id of a message the client sends.
  bool requireAddressIds(std::string_view toId, const std::optional<std::string>& fromId);
  bool failEncode(std::string reason);

 private:
  ByteReader& cursor();
  void syncRange();
  ByteReader reader_;
  std::string lastError_;
};

}  // namespace ql
