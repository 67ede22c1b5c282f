#pragma once
// The server's acknowledgement of a sent 0x1100 or 0x1101 message (0x80001100).
#include <string>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class MsgFromClientRespPDU : public BasePDU {
 public:
  MsgFromClientRespPDU() : BasePDU(kCmdMsgFromClientResp) {}

  int32_t m_success = 0;  // kept, never interpreted
  int32_t m_MessageLength = 0;
  Bytes m_Message;  // read only when the length is above 0

  bool decode(std::span<const uint8_t> data) override;
  // The message as text; "" when there is none.
  std::string getContent() const { return bytesText(m_Message); }
};

}  // namespace ql
