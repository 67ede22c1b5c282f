#pragma once
// A chat message the client sends (0x1100): text, image, voice or a class-discussion switch.
#include <optional>
#include <string>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class MsgFromClientPDU : public BasePDU {
 public:
  MsgFromClientPDU() : BasePDU(kCmdMsgFromClient) {}

  int32_t m_ToType = 0;  // 1 one person, 2 a group
  std::string m_ToID;    // account or group id: exactly 32 bytes, or the PDU is refused
  int32_t m_MsgType = 0;
  int32_t m_ContentLength = 0;  // filled by encode
  Bytes m_Content;
  int16_t m_FileFormatLength = 0;  // filled by encode
  std::string m_FileFormat;        // written only when the kind is not text; "" writes 00 00
  std::optional<std::string> m_FromAccountId;  // written only when set; 32 bytes like m_ToID

  bool checkFields() override;
  bool encode(Bytes& buffer) override;

 protected:
  explicit MsgFromClientPDU(uint32_t command) : BasePDU(command) {}
  // Fields 1-8 of the body, shared with the greeting form.
  bool encodeBody(Bytes& buffer);
};

}  // namespace ql
