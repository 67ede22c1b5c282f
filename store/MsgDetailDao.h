#pragma once
// Chat messages: storing, paging a conversation newest first, read state, send state and the
// deletion of conversations with the media files the client wrote for them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/BaseDao.h"
#include "store/MsgDetailItem.h"
#include "store/Page.h"

namespace ql {

class MsgDetailDao : public BaseDao {
 public:
  // Replaces the rows of the item's uuid (when it has one) with the item, and commits.
  static bool addOrModifyMsg(const MsgDetailItem& item);
  // NO when the uuid is blank or unknown.
  static bool updateMsgDetailContent(const MsgDetailItem& item);
  // Does not commit.
  static bool removeMsgById(const Text& uuid);
  static bool removeMsgByAccountId(const Text& accountId, const Text& toId, bool isDeleteFile);
  static bool removeMsgByByAccountId(const Text& accountId, const Text& toId);
  static bool clearMsgsByAccountId(const Text& accountId, const Text& toId);
  static bool hasMsgById(const Text& uuid);
  static std::optional<MsgDetailItem> getMsgById(const Text& uuid);

  // The first page (no time), or the page of messages older than `nextMsgRequestTime`. A time
  // alone skips a message that shares it across the page boundary: the chat screens pass the
  // oldest message shown instead (below).
  static Page getMsgListByByAccountId(const Text& accountId, const Text& toId,
                                      std::optional<TimePoint> nextMsgRequestTime);
  // The page below the oldest message shown, ordered by (receive time, uuid).
  static Page getMsgListByByAccountId(const Text& accountId, const Text& toId,
                                      const MsgDetailItem& oldestShown);
  static std::optional<MsgDetailItem> getLastMsgByAccountId(const Text& accountId,
                                                            const Text& toId);

  static bool modifySentStatus(int32_t status, const Text& msgId);
  static int getUnreadNumByAccountId(const Text& accountId, const Text& toId);
  // Marks every unread message read except voice messages (read once played); the count marked.
  static int clearUnreadNumByAccountId(const Text& accountId, const Text& toId);
  static void clearUnreadNumById(const Text& uuid, const Text& accountId);

  // The statement of an older page, for checking its query plan.
  static const char* olderPageSql();

  // What a message names on disk.
  struct MessageFiles {
    int32_t msgType = 0;
    std::string content, videoContent;
    bool isOut = false;
  };
  static MessageFiles filesOf(const MsgDetailItem& item);
  // Deletes the files the client wrote for messages: only for pictures, voice clips and videos,
  // only regular files inside the account's "chat" or "files" folder, with their companions (the
  // large picture beside a small one, the WAV beside a voice clip) and the film of an outgoing
  // video inside the logged-in user's "upload" folder. Anything else a message names stays.
  static void deleteFiles(const std::string& accountId, const std::vector<MessageFiles>& files);

 private:
  friend class MsgListDao;
  static Page page(const Text& accountId, const Text& toId, std::optional<TimePoint> before,
                   const Text& beforeUuid);
  static std::vector<MessageFiles> conversationFiles(const Text& accountId, const Text& toId);
  static bool deleteConversation(const Text& accountId, const Text& toId);
};

}  // namespace ql
