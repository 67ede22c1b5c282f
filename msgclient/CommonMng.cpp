/*
 * Sends a ReadyPDU through the given manager, or the shared one, returning sendPDU's result.
 */
#include "msgclient/CommonMng.h"

#include "msgclient/MsgClientMng.h"
#include "msgclient/proto/ReadyPDU.h"

namespace ql {

bool CommonMng::sendReadyMsg() { return sendReadyMsg(MsgClientMng::sharedMsgClientMng()); }

bool CommonMng::sendReadyMsg(MsgClientMng& through) {
  ReadyPDU ready;
  return through.sendPDU(ready);
}

}  // namespace ql
