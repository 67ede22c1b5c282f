/*
 * Adds the 32-byte message id check and writes that id after the plain message body, just before
 * finishing.
 */
#include "msgclient/proto/ExtMsgFromClientPDU.h"

namespace ql {

bool ExtMsgFromClientPDU::checkFields() {
  return MsgFromClientPDU::checkFields() && requireIdWidth(m_MsgId, "message id");
}

bool ExtMsgFromClientPDU::encode(Bytes& buffer) {
  if (!checkFields() || !BasePDU::encode(buffer) || !encodeBody(buffer)) return false;
  appendNSStringUTF8(m_MsgId, buffer);
  return encodeFinish(buffer);
}

}  // namespace ql
