/*
 * Handles the server's acknowledgements of sent messages and its large-picture answer. The text
 * acknowledgement marks the recorded message sent and posts a notice with its kind and the
 * server's content. For a spring greeting it then opens the greeting page on the first child of
 * the current screen. When no acknowledgement can come, a record that is still sending is failed
 * and announced. The video acknowledgement only marks and announces, and the picture answer writes
 * the bytes under the account's chat folder and posts the full path.
 */
#include "msgclient/MsgFromClientRespPDUHandle.h"

#include "foundation/FileUtil.h"
#include "foundation/StringUtils.h"
#include "msgclient/ChatMedia.h"
#include "msgclient/MsgAccount.h"
#include "msgclient/proto/ImageRespPDU.h"
#include "msgclient/proto/MsgFromClientRespPDU.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "store/AppHooks.h"
#include "store/MsgDetailDao.h"

namespace ql {
namespace {

// The host of pages opened from the message client: the first child of the screen shown now.
ui::ViewController::Ptr firstChild(const ui::ViewController::Ptr& screen) {
  // Only navigation and tab controllers give a host, and only when they have children; any other
  // screen gives none.
  if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen)) {
    return nav->viewControllers().empty() ? nullptr : nav->viewControllers().front();
  }
  if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(screen)) {
    return tabs->viewControllers().empty() ? nullptr : tabs->viewControllers().front();
  }
  return nullptr;
}

}  // namespace

std::string MsgFromClientRespPDUHandle::greetingPageUrl(const std::string& userId,
                                                        const std::string& content) {
  // Each value is encoded on its own, so nothing in a greeting can add a parameter.
  return platform::Config::shared().string(platform::Config::kPortal) +
         "/app/getRedPacket.htm?userId=" + StringUtils::urlEncode(userId) +
         "&source=1&backMain=1&content=" + StringUtils::urlEncode(content);
}

void MsgFromClientRespPDUHandle::onHandle(BasePDU& base) {
  auto* pdu = dynamic_cast<MsgFromClientRespPDU*>(&base);
  if (!pdu) return;
  // This is the recorded request, if dispatch passed one. Without it nothing is marked sent and
  // the notice reports kind 0.
  const MsgDetailItem* record = context<MsgDetailItem>();
  if (record) MsgDetailDao::modifySentStatus(SentStatus::kSent, record->uuid);
  MsgNotice n = notice(true);
  n.values["msgType"] = std::to_string(record ? record->msgType : 0);
  n.values["reponseContent"] = pdu->getContent();
  post("MsgFromClientRespPDU_NOTICE", n);
  // The page opens only after the notice has been posted, and only for a spring greeting that has
  // a record.
  if (!record || record->msgType != MsgType::kSpringGreeting) return;

  auto host = firstChild(AppHooks::shared().currentViewController());
  std::string url = greetingPageUrl(MsgAccount::userId(), record->realContentData.value_or(""));
  if (!host) {
    QL_LOGI("greeting page not opened: no screen to host it");
    return;
  }
  AppHooks::shared().pushBrowserController(host, url);
}

void MsgFromClientRespPDUHandle::onUnanswered() {
  const MsgDetailItem* record = context<MsgDetailItem>();
  if (!record) return;
  auto stored = MsgDetailDao::getMsgById(record->uuid);
  // Only a record still sending is failed; one already sent, failed or gone stays as it is and
  // posts nothing.
  if (!stored || stored->sentStatus != SentStatus::kSending) return;
  QL_LOGI("message {} unanswered: failed", record->uuid.value_or(""));
  MsgDetailDao::modifySentStatus(SentStatus::kFailed, record->uuid);
  MsgNotice n = notice(false);
  n.values["msgType"] = std::to_string(record->msgType);
  post("MsgFromClientRespPDU_NOTICE", n);
}

void VideoMsgFormClientRespPDUHandle::onHandle(BasePDU&) {
  if (const auto* record = context<MsgDetailItem>()) {
    MsgDetailDao::modifySentStatus(SentStatus::kSent, record->uuid);
  }
  post("MsgFromClientRespPDU_NOTICE", notice(true));
}

void ImageRespPDUHandle::onHandle(BasePDU& base) {
  auto* pdu = dynamic_cast<ImageRespPDU*>(&base);
  if (!pdu) return;
  // The id the request named; without a recorded request, the answer's own id.
  std::string msgId;
  if (const auto* ctx = context<Json>();
      ctx && ctx->contains("msgId") && (*ctx)["msgId"].is_string()) {
    msgId = (*ctx)["msgId"].get<std::string>();
  } else {
    msgId = pdu->getMsgID();
  }
  auto account = MsgAccount::accountId();
  std::optional<std::string> relative;
  // prepare gives the relative path under the account's chat folder, or none when the id cannot be
  // used. Without an account nothing is prepared, and either case posts a failed notice.
  if (account) relative = ChatMedia::prepare(*account, msgId, msgId + ".jpg");
  if (!relative) {
    QL_LOGI("large picture not saved: no account or an unusable message id");
    post("ImageRespPDU_NOTICE", notice(false));
    return;
  }
  // The notice's success follows whether the write worked, but the path is sent either way.
  bool saved =
      ChatMedia::write(*relative, std::string(pdu->m_imgBytes.begin(), pdu->m_imgBytes.end()));
  MsgNotice n = notice(saved);
  n.values["largeImagePath"] = FileUtil::getFullRootDir(*relative);
  post("ImageRespPDU_NOTICE", n);
}

}  // namespace ql
