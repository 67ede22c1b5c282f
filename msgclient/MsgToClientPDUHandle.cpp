#include "msgclient/MsgToClientPDUHandle.h"

#include "chat/FaceFactory.h"
#include "msgclient/ChatMedia.h"
#include "msgclient/ChatMng.h"
#include "msgclient/MsgAccount.h"
#include "msgclient/proto/MsgKinds.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/Application.h"
#include "store/AppHooks.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/MsgListDao.h"
#include "store/ObjectStore.h"
#include "store/UserDao.h"

namespace ql {
namespace {

constexpr const char* kUnsupportedVideo = "暂不支持视频";
constexpr const char* kUnsupportedFile = "暂不支持文件";
constexpr int32_t kToPerson = 1;
constexpr int32_t kToGroup = 2;
constexpr int32_t kTeacher = 2;

// A 32-byte id field holding a shorter id ends in zero bytes.
std::string trimId(std::string id) {
  while (!id.empty() && id.back() == '\0') id.pop_back();
  return id;
}

// Writes a picture or voice push; the relative path, or none when it cannot be kept.
std::optional<std::string> saveMedia(const std::string& account, const MsgToClientPDU& p,
                                     ChatMedia::Kind kind) {
  const std::string id = trimId(p.getMsgId());
  const std::string format = p.getFileFormat();
  if (!ChatMedia::isAllowedFormat(kind, format)) return std::nullopt;
  std::string name = kind == ChatMedia::Kind::Picture ? id + "_small." + format : id + "." + format;
  auto relative = ChatMedia::prepare(account, id, name);
  if (!relative) return std::nullopt;
  if (!ChatMedia::write(*relative, std::string(p.m_Content.begin(), p.m_Content.end())))
    return std::nullopt;
  return relative;
}

// Asks for the group's members when the push names a group not stored or of another membership;
// applies a class-discussion switch that a teacher (or a sender the cache does not know) sent.
void refreshGroup(const MsgDetailItem& record) {
  auto group = MsgGroupDao::getGroupById(record.toId);
  bool stale = !group || !group->memberHash || *group->memberHash != record.groupMemberHash;
  if (stale) ChatMng::sendDetailGroup(record.toId.value_or(""), record.toId);
  if (!group) return;
  if (record.msgType != MsgType::kCloseClassDiscussion &&
      record.msgType != MsgType::kOpenClassDiscussion)
    return;
  auto sender = UserDao::getUserByAccountId(record.fromAccountId);
  if (sender && sender->ownerType != kTeacher) {
    QL_LOGI("class-discussion switch from a non-teacher ignored");
    return;
  }
  group->model = record.msgType == MsgType::kCloseClassDiscussion ? 1 : 0;
  MsgGroupDao::modifyGroupModel(*group);
}

void announce(std::shared_ptr<const MsgDetailItem> record) {
  MsgNotice n;
  n.values["success"] = "1";
  n.data = std::move(record);
  platform::postNotification("MsgToClientPDU_NOTICE", n);
}

}  // namespace

std::string MsgToClientPDUHandle::notificationText(int32_t msgType, const std::string& content) {
  switch (msgType) {
    case MsgType::kText:
      return content;
    case MsgType::kImage:
      return "您有一条图片消息";
    case MsgType::kVoice:
      return "您有一条语音消息";
    case MsgType::kTeachersDayGreeting:
      return "您有一条教师节祝福";
    case MsgType::kCloseClassDiscussion:
      return "班级讨论已关闭";
    case MsgType::kOpenClassDiscussion:
      return "班级讨论已开启";
    case MsgType::kSpringGreeting:
      return "您有一条新春祝福";
    default:
      return "您有一条新的消息";
  }
}

void MsgToClientPDUHandle::onHandle(BasePDU& base) {
  auto* p = dynamic_cast<MsgToClientPDU*>(&base);
  if (!p) return;
  const std::string msgId = trimId(p->getMsgId());
  const int32_t toType = p->m_ToType;
  // The acknowledgement hands back the id field's 32 bytes as they came: the server reads exactly
  // that many, so a trimmed id would make an acknowledgement it cannot parse.
  const std::string rawId(p->m_MsgID.begin(), p->m_MsgID.end());
  auto acknowledge = [&] { ChatMng::responseMsg(toType, rawId); };

  if (msgId.empty()) {
    // An id that is no text (or blank) can be neither stored nor recognised when it comes again:
    // the server gets its own bytes back, so it stops redelivering, and the push goes.
    QL_LOGE("push with an unusable id dropped: kind {}, {} bytes", p->m_MsgType,
            p->m_Content.size());
    acknowledge();
    return;
  }
  auto account = MsgAccount::accountId();
  if (!account || trimId(p->getToAccountId()) != *account) {
    QL_LOGI("push {} for another account: acknowledged and dropped", msgId);
    acknowledge();
    return;
  }
  if (auto stored = MsgDetailDao::getMsgById(msgId); stored && stored->accountId == account) {
    QL_LOGI("push {} already stored: acknowledged again", msgId);
    acknowledge();
    return;
  }

  auto record = std::make_shared<MsgDetailItem>();
  record->uuid = msgId;
  record->fromAccountId = trimId(p->getFromAccountId());
  record->toType = toType;
  if (toType == kToPerson) record->toId = record->fromAccountId;
  if (toType == kToGroup) {
    record->toId = trimId(p->getGroupId());
    record->groupMemberHash = trimId(p->getGroupMemberHash());
  }
  record->msgType = p->m_MsgType;
  const std::string bytes(p->m_Content.begin(), p->m_Content.end());
  if (p->m_MsgType == MsgType::kVideo) {
    record->picContentData = bytes;
  } else {
    record->realContentData = bytes;
  }
  record->fileFormat = p->getFileFormat();
  record->receiveTime = p->getSendTime();
  record->filePath = p->getFilePath();
  record->originalFileName = p->getOriginalFileName();
  record->isOut = false;
  record->isReaded = false;
  record->accountId = account;
  record->content = bytes;

  switch (p->m_MsgType) {
    case MsgType::kImage:
    case MsgType::kVoice: {
      auto kind =
          p->m_MsgType == MsgType::kImage ? ChatMedia::Kind::Picture : ChatMedia::Kind::Voice;
      if (auto path = saveMedia(*account, *p, kind)) {
        record->content = *path;
      } else {
        // No record may point at a missing or foreign file.
        record->msgType = MsgType::kText;
        record->content = kUnsupportedFile;
      }
      break;
    }
    case MsgType::kVideo:
      record->msgType = MsgType::kText;
      record->content = kUnsupportedVideo;
      break;
    case MsgType::kFile:
      record->msgType = MsgType::kText;
      record->content = kUnsupportedFile;
      break;
    default:
      break;
  }
  QL_LOGI("i receive the msg: kind {}, uuid {}, {} bytes", record->msgType, msgId, bytes.size());

  if (toType == kToGroup) refreshGroup(*record);

  MsgListItem row;
  row.toId = record->toId;
  row.toType = toType;
  row.accountId = account;
  row.modifyTime = record->receiveTime;
  // A push the server delivers again after a newer one never moves its conversation back.
  if (auto stored = MsgListDao::modifyTimeOf(account, row.toId);
      stored && (!row.modifyTime || *stored > *row.modifyTime))
    row.modifyTime = stored;
  row.contactModifyTime = platform::MainLoop::main().now();
  // Row and record reach the file together, before the acknowledgement: a push the store refused
  // leaves nothing behind and comes again.
  ObjectStore::Batch batch(ObjectStore::shared());
  if (!MsgListDao::addOrModifyMsgList(row) || !MsgDetailDao::addOrModifyMsg(*record) ||
      !batch.commit()) {
    QL_LOGE("push {} not stored: not acknowledged", msgId);
    return;
  }
  acknowledge();

  // The badge counts the message before anyone hears of it, so that an open chat that reads it
  // at once takes it off again.
  const std::string content = record->content.value_or("");
  if (record->msgType != MsgType::kHomeworkCard && content.find("[通知]：") == std::string::npos)
    raiseBadge(notificationText(record->msgType, content));

  if (toType == kToPerson) {
    AppHooks::shared().cacheIfNotExistUser(record->toId.value_or(""),
                                           [record] { announce(record); });
  } else {
    announce(record);
  }
}

void MsgToClientPDUHandle::raiseBadge(const std::string& text2) {
  auto& app = platform::Application::shared();
  const int64_t badge = app.applicationIconBadgeNumber() + 1;
  if (app.applicationState() == platform::ApplicationState::Active) {
    app.setApplicationIconBadgeNumber(badge);
    return;
  }
  std::string body = FaceFactory::sharedFaceFactory().replaceFaceMsg(text2).value_or("");
  if (body.empty()) {
    app.setApplicationIconBadgeNumber(badge);
    return;
  }
  platform::LocalNotification n;
  n.fireDate = platform::MainLoop::main().now() + std::chrono::seconds(5);
  n.alertBody = std::move(body);
  n.applicationIconBadgeNumber = badge;
  n.actionTitles = {"打开", "关闭"};
  app.scheduleLocalNotification(std::move(n));
}

}  // namespace ql
