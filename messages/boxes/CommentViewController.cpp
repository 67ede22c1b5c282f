#include "messages/boxes/CommentViewController.h"

#include <algorithm>

#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "messages/compose/Message.h"
#include "platform/Json.h"

namespace ql {

void CommentViewController::viewDidLoad() {
  MessageDetailBase::viewDidLoad();
  // The lists fill no read state, so a remark opened from the outbox is flagged too; a record
  // this screen has marked read is not flagged again.
  if (!message->readed) updateUnreadFlag();
}

void CommentViewController::updateUnreadFlag() {
  auto account = accountId();
  if (!account) return;
  // Values encoded one by one; "securyKey" is a checksum over the raw values, not a proof of who
  // sends it.
  const std::string url = TavuApiHttpUrlString::signedUrl(
      kReadFlagPath, {{"accountId", *account}, {"messageId", message->messageId}});
  auto self = this->self<CommentViewController>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt,
      [self](bool ok, std::optional<Json> reply) { self->readFlagAnswered(ok, reply); });
}

void CommentViewController::readFlagAnswered(bool ok, const std::optional<Json>& reply) {
  if (!ServerReply::acceptedByError(ok, reply) || message->readed) return;
  message->readed = true;
  auto hub = page.lock();
  if (!hub) return;
  auto& counts = hub->unreadDictionary();
  const auto it = counts.find(kUnreadKey);
  const int64_t count = it == counts.end() ? 0 : StringUtils::toInteger(Json(it->second));
  counts[kUnreadKey] = std::to_string(std::max<int64_t>(0, count - 1));
}

}  // namespace ql
