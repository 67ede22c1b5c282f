#include "msgclient/proto/ExtMsgFromClientPDU.h"

namespace ql {

bool ExtMsgFromClientPDU::encode(Bytes& buffer) {
  if (!BasePDU::encode(buffer) || !encodeBody(buffer)) return false;
  appendNSStringUTF8(m_MsgId, buffer);
  return encodeFinish(buffer);
}

}  // namespace ql
