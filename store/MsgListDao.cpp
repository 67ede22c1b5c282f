/*
 * Stores an account's conversations in the Msg_list table and builds the chat list from them. A
 * read takes the stored rows newest first. It then fills each row's unread count and summary from
 * MsgDetailDao, and its title from UserDao for a one-to-one peer (toType 1) or from MsgGroupDao
 * for a group (toType 2). The three writes call willChange and then commit. clearMsgByAccountId
 * chains the conversation removal with MsgDetailDao's message removal. It keeps going after a
 * failure and reports the failure in its result.
 */
#include "store/MsgListDao.h"

#include "foundation/Validators.h"
#include "platform/loop/MainLoop.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/ObjectStore.h"
#include "store/UserDao.h"

namespace ql {

namespace {

constexpr const char* kInsert =
    "INSERT INTO \"Msg_list\" (\"to_id\", \"to_type\", \"account_id\", \"modify_time\", "
    "\"contact_modify_time\") VALUES (?,?,?,?,?)";
constexpr const char* kDelete =
    "DELETE FROM \"Msg_list\" WHERE \"account_id\" = ? AND \"to_id\" = ?";
// IS instead of = lets a NULL account or peer match a NULL column. The subquery limits the change
// to the first matching row.
constexpr const char* kTouch =
    "UPDATE \"Msg_list\" SET \"modify_time\" = ? WHERE \"Z_PK\" = (SELECT \"Z_PK\" FROM "
    "\"Msg_list\" WHERE \"account_id\" IS ? AND \"to_id\" IS ? LIMIT 1)";
// An aggregate always yields one row, so a missing conversation shows as a NULL value in column 0
// rather than as no row.
constexpr const char* kModifyTime =
    "SELECT MAX(\"modify_time\") FROM \"Msg_list\" WHERE \"account_id\" = ? AND \"to_id\" = ?";
constexpr const char* kList =
    "SELECT \"to_id\", \"to_type\", \"account_id\", \"modify_time\", \"contact_modify_time\" "
    "FROM \"Msg_list\" WHERE \"account_id\" = ? ORDER BY \"modify_time\" DESC";

// Only the stored columns are read; unreadNum, the titles, the icon and groupType stay at their
// defaults for the caller to fill.
std::vector<MsgListItem> storedRows(const BaseDao::Text& accountId) {
  std::vector<MsgListItem> rows;
  BaseDao::Query q(kList);
  q.bind(accountId);
  while (q.next()) {
    MsgListItem item;
    item.toId = q.text(0);
    item.toType = q.int32(1);
    item.accountId = q.text(2);
    item.modifyTime = q.time(3);
    item.contactModifyTime = q.time(4);
    rows.push_back(std::move(item));
  }
  return rows;
}

}  // namespace

// No message, or any kind not listed, gives an empty string. A text message gives its content, or
// empty when it has none. Example: msgType 6 gives "", and msgType 1 with content "hi" gives "hi".
std::string MsgListDao::summaryOf(const std::optional<MsgDetailItem>& message) {
  if (!message) return "";
  switch (message->msgType) {
    case 1:
      return message->content.value_or("");
    case 2:
      return "[图片]";
    case 3:
      return "[语音]";
    case 4:
      return "[视频]";
    case 5:
      return "[文件]";
    case 8:
      return "[教师节祝福]";
    case 13:
      return "[家庭作业]";
    case 14:
      return "[关闭班级讨论]";
    case 15:
      return "[开启班级讨论]";
    case 16:
      return "[新春祝福]";
    default:
      return "";
  }
}

bool MsgListDao::addOrModifyMsgList(const MsgListItem& item) {
  return writing("addOrModifyMsgList", false, [&] {
    store().willChange();
    // The old row for the pair goes first, so one row remains. When the account or the peer is
    // blank there is no delete, and the insert still runs.
    if (!Validators::isEmpty(item.accountId) && !Validators::isEmpty(item.toId)) {
      Query(kDelete).bind(item.accountId).bind(item.toId).run();
    }
    Query(kInsert)
        .bind(item.toId)
        .bind(item.toType)
        .bind(item.accountId)
        .bind(item.modifyTime)
        .bind(item.contactModifyTime)
        .run();
    return store().commit();
  });
}

bool MsgListDao::updateMsgListModifyTime(const MsgListItem& item) {
  return writing("updateMsgListModifyTime", false, [&] {
    store().willChange();
    // The time comes from the main loop's clock, not from the item; run returns how many rows
    // changed.
    int changed = Query(kTouch)
                      .bind(platform::MainLoop::main().now())
                      .bind(item.accountId)
                      .bind(item.toId)
                      .run();
    // commit runs first, even when no row matched; the result is then NO for a missing row.
    return store().commit() && changed > 0;
  });
}

bool MsgListDao::removeMsgListByAccountId(const Text& accountId, const Text& toId) {
  if (Validators::isEmpty(accountId) || Validators::isEmpty(toId)) return false;
  return writing("removeMsgListByAccountId", false, [&] {
    store().willChange();
    Query(kDelete).bind(accountId).bind(toId).run();
    return store().commit();
  });
}

std::optional<BaseDao::TimePoint> MsgListDao::modifyTimeOf(const Text& accountId,
                                                           const Text& toId) {
  if (Validators::isEmpty(accountId) || Validators::isEmpty(toId)) return std::nullopt;
  return reading("modifyTimeOf", std::optional<TimePoint>(), [&] {
    Query q(kModifyTime);
    q.bind(accountId).bind(toId);
    // q.next() holds for the aggregate row, so the answer rests on column 0.
    return q.next() ? q.time(0) : std::nullopt;
  });
}

std::vector<MsgListItem> MsgListDao::getMsgListsByAccountId(const Text& accountId) {
  if (Validators::isEmpty(accountId)) return {};
  // Only the row query runs inside reading; the per-row lookups below each go through their own
  // DAO.
  auto items = reading("getMsgListsByAccountId", std::vector<MsgListItem>(),
                       [&] { return storedRows(accountId); });
  for (auto& item : items) {
    item.unreadNum = MsgDetailDao::getUnreadNumByAccountId(item.accountId, item.toId);
    // Other toType values, and a peer or group that is not stored, leave text1 and headIcon empty.
    if (item.toType == 1) {
      if (auto user = UserDao::getUserByAccountId(item.toId)) {
        item.text1 = user->name;
        item.headIcon = user->headIcon;
      }
    } else if (item.toType == 2) {
      if (auto group = MsgGroupDao::getGroupById(item.toId)) {
        item.text1 = group->name;
        item.groupType = group->type;
      }
    }
    // Empty when the conversation has no messages.
    item.text2 = summaryOf(MsgDetailDao::getLastMsgByAccountId(item.accountId, item.toId));
  }
  return items;
}

bool MsgListDao::clearMsgByAccountId(const Text& accountId) {
  // A store that cannot be read clears nothing: that is a failure, not an empty list.
  if (Validators::isEmpty(accountId) || !ObjectStore::shared().isOpen()) return false;
  // Starts true, so an account with no conversations reports success.
  bool committed = true;
  auto rows = reading("clearMsgByAccountId", std::vector<MsgListItem>(),
                      [&] { return storedRows(accountId); });
  for (const auto& row : rows) {
    if (row.toType == 2) {
      auto group = MsgGroupDao::getGroupById(row.toId);
      // Only a stored group of type 1 is kept. A group row that is missing or of type 0 is cleared
      // like a one-to-one chat.
      if (group && group->type == 1) continue;
    }
    // The call comes before &&, so an earlier failure does not stop later deletions; it only turns
    // the result false.
    committed = removeMsgListByAccountId(accountId, row.toId) && committed;
    // With true passed here, the messages' files are removed along with the messages, as the
    // clearing test shows.
    committed = MsgDetailDao::removeMsgByAccountId(accountId, row.toId, true) && committed;
  }
  return committed;
}

}  // namespace ql
