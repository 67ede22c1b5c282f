#pragma once
// The login request (0x0001): login type, token and user name as short texts, the local time as 14
// ASCII digits and the extended information "name|uniqueId|kick" behind a one-byte length. The
// client sends it whole on every new connection; the decoder reads the same layout back.
#include <array>
#include <string>
#include <string_view>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class LoginPDU : public BasePDU {
 public:
  static constexpr size_t kTimeStampLength = 14;

  LoginPDU() : BasePDU(kCmdLogin) {}

  uint8_t m_LoginType = 0;
  std::string m_Token;
  std::string m_Name;
  std::array<uint8_t, kTimeStampLength> m_TimeStamp{};  // 14 zero bytes until set
  Bytes m_ExtInfo;

  // Takes the text only when its UTF-8 form is exactly 14 bytes; anything else changes nothing.
  void setTimestamp(std::string_view text);
  void setExtInfo(std::string_view text) { m_ExtInfo.assign(text.begin(), text.end()); }
  std::string timestampText() const { return bytesText(m_TimeStamp); }

  // Fails (writing nothing usable) when the token or the name is over 255 bytes, or the extended
  // information is over 255 bytes, which their one-byte counts cannot describe.
  bool encode(Bytes& buffer) override;
  bool decode(std::span<const uint8_t> data) override;
};

}  // namespace ql
