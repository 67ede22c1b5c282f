#pragma once
// The client's acknowledgement of a pushed message (0x80001200).
#include <string>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class MsgToClientRespPDU : public BasePDU {
 public:
  MsgToClientRespPDU() : BasePDU(kCmdMsgToClientResp) {}

  int32_t m_ToType = 0;
  std::string m_MsgId;  // the pushed message's 32-character id

  bool checkFields() override { return requireIdWidth(m_MsgId, "message id"); }
  bool encode(Bytes& buffer) override {
    if (!checkFields()) return false;
    BasePDU::encode(buffer);
    appendint(m_ToType, buffer);
    appendNSStringUTF8(m_MsgId, buffer);
    return encodeFinish(buffer);
  }
};

}  // namespace ql
