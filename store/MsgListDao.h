#pragma once
// Conversations of an account, newest first, with titles, summaries and unread counts taken
// from the messages, the user cache and the groups at every read.
#include <string>
#include <vector>

#include "store/BaseDao.h"
#include "store/MsgDetailItem.h"
#include "store/MsgListItem.h"

namespace ql {

class MsgListDao : public BaseDao {
 public:
  // Replaces the conversation's row; a row with a blank account or peer is inserted anyway.
  static bool addOrModifyMsgList(const MsgListItem& item);
  // Sets the modify time to now; NO without a row.
  static bool updateMsgListModifyTime(const MsgListItem& item);
  // The conversation's row goes and commits; its messages stay.
  static bool removeMsgListByAccountId(const Text& accountId, const Text& toId);
  static std::vector<MsgListItem> getMsgListsByAccountId(const Text& accountId);
  // The stored modify time of the conversation's row; none without a row.
  static std::optional<TimePoint> modifyTimeOf(const Text& accountId, const Text& toId);
  // Deletes every conversation of the account, with its messages and their files, except the
  // class-group conversations. True when every deletion was committed (false without an account).
  static bool clearMsgByAccountId(const Text& accountId);

  // The chat list's summary of a message: its text, or a bracketed kind.
  static std::string summaryOf(const std::optional<MsgDetailItem>& message);
};

}  // namespace ql
