#include "chat/ChatController.h"

#include "foundation/HttpRequest.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/ServerReply.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "messages/boxes/HomeworkViewController.h"
#include "messages/compose/Message.h"
#include "platform/Json.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailItem.h"

namespace ql {

void ChatController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("聊天");
}

void ChatController::selectHomeworkMsg(const MsgDetailItem& item) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->accountId) return;
  const std::string messageId = item.uuid.value_or("");
  if (messageId.empty()) {
    Toast::makeText(std::string("消息已经被删除"));
    return;
  }
  // Values encoded one by one; the signature covers the raw values.
  const std::string url = TavuApiHttpUrlString::signedUrl(
      kHomeworkPath, {{"accountId", *user->accountId}, {"messageId", messageId}});
  std::weak_ptr<ChatController> weak = self<ChatController>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [weak, messageId](bool ok, std::optional<Json> reply) {
        auto s = weak.lock();
        if (!s || !ServerReply::acceptedAsText(ok, reply)) return;
        auto homework = reply->find("homework");
        if (homework == reply->end() || !homework->is_object()) return;
        auto detail = std::make_shared<HomeworkViewController>();
        detail->message = std::make_shared<Message>(messageFromHomeworkCard(*homework, messageId));
        detail->isOutbox = false;
        auto modal = ui::NavigationController::withRoot(detail);
        MainUIStyleMng::sharedInstance().setNavigationBarStyle(*modal->navigationBar());
        if (auto nav = s->navigationController()) {
          nav->present(modal, true);
        } else {
          s->present(modal, true);
        }
      });
}

}  // namespace ql
