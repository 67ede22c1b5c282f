// The rows of the manager's dispatch table: command, PDU class, handler, and whether the recorded
// request goes with it.
#include "msgclient/GroupRespPDUHandle.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/MsgFromClientRespPDUHandle.h"
#include "msgclient/MsgToClientPDUHandle.h"
#include "msgclient/proto/GroupCreateRespPDU.h"
#include "msgclient/proto/GroupDetailRespPDU.h"
#include "msgclient/proto/GroupExitRespPDU.h"
#include "msgclient/proto/ImageRespPDU.h"
#include "msgclient/proto/MsgFromClientRespPDU.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/VideoMsgFormClientRespPUD.h"

namespace ql {
namespace {

// Builds one table row from a PDU class and a handler class: two factories that each make a new
// instance, plus the flag saying whether the recorded request is handed to the handler.
template <class P, class H>
MsgClientMng::DispatchRow row(bool passesHistoryItem) {
  return {[] { return std::make_unique<P>(); }, [] { return std::make_unique<H>(); },
          passesHistoryItem};
}

}  // namespace

// Maps each command to its row. Answers to sent requests get their recorded item; the server's
// pushed message has no request, and its row is the only one set to false.
MsgClientMng::DispatchTable MsgClientMng::standardDispatchTable() {
  return {
      {kCmdMsgFromClientResp, row<MsgFromClientRespPDU, MsgFromClientRespPDUHandle>(true)},
      {kCmdVideoMsgFromClientResp,
       row<VideoMsgFormClientRespPUD, VideoMsgFormClientRespPDUHandle>(true)},
      {kCmdGroupCreateResp, row<GroupCreateRespPDU, GroupCreateRespPDUHandle>(true)},
      {kCmdGroupExitResp, row<GroupExitRespPDU, GroupExitRespPDUHandle>(true)},
      {kCmdGroupDetailResp, row<GroupDetailRespPDU, GroupDetailRespPDUHandle>(true)},
      {kCmdImageResp, row<ImageRespPDU, ImageRespPDUHandle>(true)},
      {kCmdMsgToClient, row<MsgToClientPDU, MsgToClientPDUHandle>(false)},
  };
}

}  // namespace ql
