// The home page's badges: the class-chat unread total and the class-charge teacher's pending
// applications, each on its tile's badge (found by the module id it carries).
#include <any>
#include <cstdint>

#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "portal/SchoolViewControllerV2.h"
#include "portal/home/MessageTopCell.h"
#include "portal/home/ModuleIds.h"
#include "store/LoginedUser.h"
#include "store/MsgListDao.h"
#include "subscription/HallsOrderTask.h"

namespace ql {
namespace {

// A count read as the platform reads a number from text (no digits reads 0).
int countOf(const std::string& text) {
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Pending counts belong to class-charge teachers only.
bool mayShowUnaudit() {
  auto user = LoginedUser::getLoginedUser();
  return LoginedUser::isLogined() && user && user->isClassChargeTeacherBOOL();
}

// "unAuditCount" as a number or a numeric text; none for anything else.
std::optional<int> unauditCount(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  auto count = object.find("unAuditCount");
  if (count == object.end()) return std::nullopt;
  if (count->is_number_integer()) {
    const int64_t value = count->get<int64_t>();
    if (value < 0 || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
  }
  if (!count->is_string()) return std::nullopt;
  const std::string text = count->get<std::string>();
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return countOf(text);
}

}  // namespace

void SchoolViewControllerV2::setUnreadPoint(int count, const std::string& moduleId) {
  if (!root_) return;
  const int wanted = countOf(moduleId);
  for (const auto& grid : root_->subviews()) {
    if (grid->tag() != kTileGridTag) continue;
    for (const auto& view : grid->subviews()) {
      auto tile = std::dynamic_pointer_cast<MessageTopCell>(view);
      if (!tile || tile->subviews().size() < 2) continue;
      if (countOf(tile->subviews()[1]->accessibilityValue) != wanted) continue;
      if (count == 0) {
        tile->hideBadge();
      } else if (count == -1) {
        const int shown = countOf(tile->badge->currentTitle());
        if (shown < 2) {
          tile->hideBadge();
        } else {
          tile->showBadge(std::to_string(shown - 1));
        }
      } else {
        tile->showBadge(std::to_string(count));
      }
    }
  }
}

void SchoolViewControllerV2::setBjqlUnreadPoint() {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !LoginedUser::isLogined()) return;
  msgListArray_ = MsgListDao::getMsgListsByAccountId(user->accountId);
  // With no rows the badge on show stays.
  if (msgListArray_.empty()) return;
  int total = 0;
  for (const auto& row : msgListArray_) total += row.unreadNum;
  setUnreadPoint(total, ModuleIds::kClassChat);
}

void SchoolViewControllerV2::getMsgToClientResp(const platform::Notification&) {
  setBjqlUnreadPoint();
}

void SchoolViewControllerV2::refreshUnauditCount(const platform::Notification& notification) {
  if (!mayShowUnaudit()) return;
  const Json* object = std::any_cast<Json>(&notification.object);
  auto count = object ? unauditCount(*object) : std::nullopt;
  if (!count) {
    QL_LOGD("pending-audit notice without a usable count; ignored");
    return;
  }
  setUnreadPoint(*count, ModuleIds::kContacts);
}

void SchoolViewControllerV2::updateUnAuditCount() { setUnreadPoint(-1, ModuleIds::kContacts); }

void SchoolViewControllerV2::requestUnAuditCount() {
  if (!user_ || !user_->isClassChargeTeacher) return;
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  std::make_shared<HallsOrderTask>()->getUnAuditCount([weak](bool ok, std::optional<Json> reply) {
    auto self = weak.lock();
    if (!self || !ServerReply::accepted(ok, reply) || !mayShowUnaudit()) return;
    self->setUnreadPoint(
        static_cast<int>(StringUtils::toInteger(reply->value("unAuditCount", Json()))),
        ModuleIds::kContacts);
  });
}

}  // namespace ql
