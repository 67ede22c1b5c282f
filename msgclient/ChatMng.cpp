/*
 * Turns chat records and group requests into protocol PDUs and hands each to the shared manager's
 * sendPDU, with a context value and the caller's match id. The context is the record itself for
 * messages, a small Json of ids for group and image requests, or an empty any for group creation.
 * sendMsg first asks the manager whether a send of the same uuid still awaits its answer. It then
 * picks one of three PDU types by message kind and writes the record to the store before sending.
 * The other operations only build and send.
 */
#include "msgclient/ChatMng.h"

#include <memory>

#include "foundation/Validators.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/proto/ExtMsgFromClientPDU.h"
#include "msgclient/proto/GroupCreatePDU.h"
#include "msgclient/proto/GroupDetailPDU.h"
#include "msgclient/proto/GroupExitPDU.h"
#include "msgclient/proto/ImagePDU.h"
#include "msgclient/proto/MsgKinds.h"
#include "msgclient/proto/MsgToClientRespPDU.h"
#include "msgclient/proto/VideoMsgFormClientPDU.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "store/MsgDetailDao.h"

namespace ql {
namespace {

// An absent optional yields an empty buffer, so an unset content field goes out as zero bytes.
Bytes bytesOf(const std::optional<std::string>& s) {
  return s ? Bytes(s->begin(), s->end()) : Bytes();
}

MsgClientMng& mng() { return MsgClientMng::sharedMsgClientMng(); }

}  // namespace

bool ChatMng::sendMsg(const MsgDetailItem& record, const std::optional<std::string>& retMatchId) {
  // A resend while the first send may still be acknowledged would reach the server twice: the
  // message is on its way, and its outcome comes as for the first send.
  if (!Validators::isEmpty(record.uuid) && mng().awaitsAnswer([&](const PDUHistoryItem& item) {
        // The pointer form of any_cast gives null when a pending item's data is not a
        // MsgDetailItem, as for the Json contexts of group requests, so only message sends are
        // compared by uuid.
        const auto* sent = std::any_cast<MsgDetailItem>(&item.m_Data);
        return sent && sent->uuid == record.uuid;
      })) {
    QL_LOGI("message {} still awaits its acknowledgement: not sent again", *record.uuid);
    // The store is left as the first send wrote it; the caller is told the send succeeded.
    return true;
  }
  std::shared_ptr<BasePDU> pdu;
  const int32_t kind = record.msgType;
  // The two extended kinds carry the record's uuid as m_MsgId and an always empty file format, as
  // the card test checks.
  if (kind == MsgType::kTeachersDayGreeting || kind == MsgType::kHomeworkCard) {
    auto p = std::make_shared<ExtMsgFromClientPDU>();
    p->m_ToType = record.toType;
    p->m_ToID = record.toId.value_or("");
    p->m_MsgType = kind;
    p->m_Content = bytesOf(record.realContentData);
    p->m_FromAccountId = record.fromAccountId;
    p->m_MsgId = record.uuid.value_or("");
    p->m_FileFormat = "";
    pdu = p;
  } else if (kind == MsgType::kVideo) {
    auto p = std::make_shared<VideoMsgFormClientPDU>();
    p->m_ToType = record.toType;
    p->m_ToID = record.toId.value_or("");
    p->m_MsgType = kind;
    p->m_picContent = bytesOf(record.picContentData);
    p->m_videoContent = bytesOf(record.realContentData);
    p->m_FileFormat = record.fileFormat.value_or("");
    p->m_FromAccountId = record.fromAccountId;
    pdu = p;
  } else {
    // Every other kind goes here, including text, images and the spring greeting.
    auto p = std::make_shared<MsgFromClientPDU>();
    p->m_ToType = record.toType;
    p->m_ToID = record.toId.value_or("");
    p->m_MsgType = kind;
    p->m_Content = bytesOf(record.realContentData);
    p->m_FileFormat = record.fileFormat.value_or("");
    p->m_FromAccountId = record.fromAccountId;
    pdu = p;
  }
  // The row is written before the send. A send that fails for want of a login still leaves the
  // record stored, and a repeated call keeps a single row, as the no-login test counts.
  MsgDetailDao::addOrModifyMsg(record);
  // Passing the record as context is what lets the awaitsAnswer check above find this send again
  // by uuid.
  return mng().sendPDU(std::move(pdu), record, retMatchId);
}

bool ChatMng::responseMsg(int32_t toType, const std::string& msgId) {
  MsgToClientRespPDU ack;
  ack.m_ToType = toType;
  ack.m_MsgId = msgId;
  // No context and no match id: any answer to this acknowledgement has nothing to be matched
  // against.
  return mng().sendPDU(ack);
}

bool ChatMng::sendCreateGroup(const MsgGroupItem& group, const std::vector<std::string>& members,
                              bool isNew, const std::optional<std::string>& retMatchId) {
  auto p = std::make_shared<GroupCreatePDU>();
  p->setM_isNew(isNew ? 1 : 0);
  p->setGroupId(group.uuid.value_or(""));
  p->setMemberAccountIds(members);
  p->setGroupName(group.name.value_or(""));
  // An empty context; only the match id ties the response to the caller.
  return mng().sendPDU(std::move(p), std::any(), retMatchId);
}

bool ChatMng::sendExitGroup(const std::string& groupId, const std::string& accountId,
                            const std::optional<std::string>& retMatchId) {
  auto p = std::make_shared<GroupExitPDU>();
  p->setGroupId(groupId);
  p->setAccountId(accountId);
  return mng().sendPDU(std::move(p), Json{{"groupId", groupId}, {"accountId", accountId}},
                       retMatchId);
}

bool ChatMng::sendDetailGroup(const std::string& groupId,
                              const std::optional<std::string>& retMatchId) {
  auto p = std::make_shared<GroupDetailPDU>();
  p->setGroupId(groupId);
  return mng().sendPDU(std::move(p), Json{{"groupId", groupId}}, retMatchId);
}

bool ChatMng::sendGetImage(uint8_t toType, const std::string& msgId,
                           const std::optional<std::string>& retMatchId) {
  auto p = std::make_shared<ImagePDU>();
  p->m_toType = toType;
  p->setMsgID(msgId);
  // The Json context keeps msgId for the response handler.
  return mng().sendPDU(std::move(p), Json{{"msgId", msgId}}, retMatchId);
}

}  // namespace ql
