#pragma once
// One fragment of a PDU whose body is 10240 bytes or more (0x5000), in either direction. Every
// fragment carries the unsplit PDU's sequence; only fragment 0 carries the body's MD5.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class SplitedPDU : public BasePDU {
 public:
  static constexpr size_t kFragmentSize = 10240;

  SplitedPDU() : BasePDU(kCmdSplited) {}

  int32_t m_SequenceIndex = 0;
  int32_t m_SplitedNum = 0;
  int32_t m_OriginalLength = 0;  // the unsplit body's length
  uint32_t m_OriginalCommand = 0;
  std::optional<std::string> m_OriginalMD5;  // 32 lower-case hex characters, fragment 0 only
  int32_t m_BodyLength = 0;                  // filled by encode
  Bytes m_Body;

  // Fails when fragment 0's digest is not exactly 32 bytes.
  bool encode(Bytes& buffer) override;
  bool decode(std::span<const uint8_t> data) override;

  // Whether an encoded PDU of this many bytes (header included) travels as fragments.
  static bool needsSplit(size_t encodedLength) {
    return encodedLength >= kPDUHeaderLength + kFragmentSize;
  }
  // The fragments of an encoded PDU in index order, or none when it goes whole (or holds no
  // header): body / 10240 + 1 of them, so an exact multiple ends with an empty fragment.
  static std::vector<SplitedPDU> split(std::span<const uint8_t> encoded);
};

}  // namespace ql
