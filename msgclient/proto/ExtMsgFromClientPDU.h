#pragma once
// A greeting or homework card the client sends (0x1101): the plain message's fields followed by
// the message id, always written.
#include "msgclient/proto/MsgFromClientPDU.h"

namespace ql {

class ExtMsgFromClientPDU : public MsgFromClientPDU {
 public:
  ExtMsgFromClientPDU() : MsgFromClientPDU(kCmdExtMsgFromClient) {}

  std::string m_MsgId;  // the message's uuid, always written: 32 bytes like the other ids

  bool checkFields() override;
  bool encode(Bytes& buffer) override;
};

}  // namespace ql
