/*
 * Keeps chat messages in the "Msg_detail" table through fixed SQL statements, each run by a
 * BaseDao Query inside reading or writing, which take a label, a value of the method's result type
 * and a lambda. Writes call store().willChange() before their statements and most then return
 * store().commit(). Pages run newest first by (receive_time, uuid), and the older-page statement
 * compares that same pair, so messages sharing a time across a page boundary are neither lost nor
 * repeated. Deleting a conversation's files first collects each row's type and paths, then removes
 * only files confined to the account's "chat" or "files" folder or the logged-in user's "upload"
 * folder.
 */
#include "store/MsgDetailDao.h"

#include "foundation/FileUtil.h"
#include "foundation/Validators.h"
#include "store/LoginedUser.h"

namespace ql {

namespace {

// The fifteen columns in the order readItem reads them (uuid at 0, num at 14) and kInsert binds
// its fifteen placeholders; changing one of the three means changing all.
#define QL_MSG_COLUMNS                                                                  \
  "\"uuid\", \"account_id\", \"from_account_id\", \"to_type\", \"to_id\", \"is_out\", " \
  "\"msg_type\", \"content\", \"videoContent\", \"receive_time\", \"is_readed\", "      \
  "\"sent_status\", "                                                                   \
  "\"voice_length\", \"file_name\", \"num\""

constexpr const char* kInsert =
    "INSERT INTO \"Msg_detail\" (" QL_MSG_COLUMNS ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kDeleteByUuid = "DELETE FROM \"Msg_detail\" WHERE \"uuid\" = ?";
constexpr const char* kGetById =
    "SELECT " QL_MSG_COLUMNS " FROM \"Msg_detail\" WHERE \"uuid\" = ? LIMIT 1";
// The uuid picks a single Z_PK, so only the first row with that uuid changes even if the uuid
// repeats.
constexpr const char* kUpdateContent =
    "UPDATE \"Msg_detail\" SET \"content\" = ? WHERE \"Z_PK\" = "
    "(SELECT \"Z_PK\" FROM \"Msg_detail\" WHERE \"uuid\" = ? LIMIT 1)";
constexpr const char* kUpdateSentStatus =
    "UPDATE \"Msg_detail\" SET \"sent_status\" = ? WHERE \"Z_PK\" = "
    "(SELECT \"Z_PK\" FROM \"Msg_detail\" WHERE \"uuid\" = ? LIMIT 1)";
// Newest first, with uuid breaking ties between equal receive times; the limit is bound last.
constexpr const char* kPageFirst = "SELECT " QL_MSG_COLUMNS
                                   " FROM \"Msg_detail\" WHERE \"account_id\" = ? AND \"to_id\" = ?"
                                   " ORDER BY \"receive_time\" DESC, \"uuid\" DESC LIMIT ?";
constexpr const char* kPageBeforeTime =
    "SELECT " QL_MSG_COLUMNS
    " FROM \"Msg_detail\" WHERE \"account_id\" = ? AND \"to_id\" = ? AND \"receive_time\" < ?"
    " ORDER BY \"receive_time\" DESC, \"uuid\" DESC LIMIT ?";
// The row-value comparison keeps rows strictly before the cursor in the same (receive_time, uuid)
// order the page is sorted by: with cursor (t, "m140"), "m139" at time t is still returned.
constexpr const char* kPageBeforeMessage =
    "SELECT " QL_MSG_COLUMNS
    " FROM \"Msg_detail\" WHERE \"account_id\" = ? AND \"to_id\" = ?"
    " AND (\"receive_time\", \"uuid\") < (?, ?)"
    " ORDER BY \"receive_time\" DESC, \"uuid\" DESC LIMIT ?";
constexpr const char* kConversationFiles =
    "SELECT \"msg_type\", \"content\", \"videoContent\", \"is_out\" FROM \"Msg_detail\" WHERE "
    "\"account_id\" = ? AND \"to_id\" = ?";
constexpr const char* kDeleteConversation =
    "DELETE FROM \"Msg_detail\" WHERE \"account_id\" = ? AND \"to_id\" = ?";
constexpr const char* kUnreadCount =
    "SELECT count(*) FROM \"Msg_detail\" WHERE \"account_id\" = ? AND \"to_id\" = ? "
    "AND \"is_readed\" = 0";
// Z_PK to mark each row, uuid to leave rows without one unmarked, msg_type to skip voice messages.
constexpr const char* kUnreadRows =
    "SELECT \"Z_PK\", \"uuid\", \"msg_type\" FROM \"Msg_detail\" WHERE \"account_id\" = ? "
    "AND \"to_id\" = ? AND \"is_readed\" = 0";
constexpr const char* kMarkReadByKey =
    "UPDATE \"Msg_detail\" SET \"is_readed\" = 1 WHERE \"Z_PK\" = ?";
// Marks only the first row of that uuid within the given account.
constexpr const char* kMarkReadById =
    "UPDATE \"Msg_detail\" SET \"is_readed\" = 1 WHERE \"Z_PK\" = "
    "(SELECT \"Z_PK\" FROM \"Msg_detail\" WHERE \"uuid\" = ? AND \"account_id\" = ? LIMIT 1)";

// The voice message type, left unread when a whole conversation is marked read.
constexpr int32_t kVoice = 3;

#undef QL_MSG_COLUMNS

}  // namespace

namespace {

// Reads the columns by their place in QL_MSG_COLUMNS; both flags are true only for 1, so the 2
// stored for an incoming message reads back as false.
MsgDetailItem readItem(const BaseDao::Query& q) {
  MsgDetailItem item;
  item.uuid = q.text(0);
  item.accountId = q.text(1);
  item.fromAccountId = q.text(2);
  item.toType = q.int32(3);
  item.toId = q.text(4);
  item.isOut = q.int32(5) == 1;
  item.msgType = q.int32(6);
  item.content = q.text(7);
  item.videoContent = q.text(8);
  item.receiveTime = q.time(9);
  item.isReaded = q.int32(10) == 1;
  item.sentStatus = q.int32(11);
  item.voiceLength = q.int32(12);
  item.fileName = q.text(13);
  item.num = q.int32(14);
  return item;
}

// Only pictures, voice clips and video covers carry a path the client itself wrote; anything
// else in `content` is someone's text and never names a file to delete.
bool ownsMediaFile(int32_t msgType) { return msgType == 2 || msgType == 3 || msgType == 4; }

bool endsWith(const std::string& s, const std::string& tail) {
  // The length must exceed the tail's, so a path that is only "_small.jpg" yields no companion
  // with an empty stem.
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The large picture beside a small one (pictures and video thumbnails), the decoded WAV beside
// a voice clip.
std::optional<std::string> companionOf(int32_t msgType, const std::string& path) {
  const std::string small = "_small.jpg";
  if ((msgType == 2 || msgType == 4) && endsWith(path, small)) {
    // "pic_small.jpg" becomes "pic.jpg".
    return path.substr(0, path.size() - small.size()) + ".jpg";
  }
  // Four is the length of ".amr": "voice.amr" becomes "voice.wav".
  if (msgType == 3 && endsWith(path, ".amr")) return path.substr(0, path.size() - 4) + ".wav";
  return std::nullopt;
}

void deleteMessageFile(const std::string& accountId, int32_t msgType, const std::string& content) {
  if (!ownsMediaFile(msgType)) return;
  auto names = FileUtil::plainComponents(content);
  // Needs the account, the kind and a name, account first, as in "acc/chat/voice.amr"; content
  // with no components, too few, or another account deletes nothing.
  if (!names || names->size() < 3 || (*names)[0] != accountId) return;
  const std::string& kind = (*names)[1];
  if (kind != "chat" && kind != "files") return;
  // Confined to "<account>/<kind>", which itself must not lead out of the documents folder; a
  // folder named by a message is never removed.
  auto documents = FileUtil::documents();
  // Strips "<account>/<kind>/": for "acc" and "chat" that is 3 + 4 + 2 = 9 characters, leaving
  // "voice.amr".
  const std::string relative = content.substr(accountId.size() + kind.size() + 2);
  std::vector<std::string> paths{relative};
  // The companions the client wrote beside it.
  if (auto twin = companionOf(msgType, relative)) paths.push_back(*twin);
  for (const auto& path : paths) {
    // Each path, companion included, is deleted relative to "<documents>/<account>/<kind>", with
    // the documents folder as root and only a file entry accepted.
    FileUtil::deleteConfinedPath(documents / accountId / kind, path,
                                 {.root = documents, .entry = FileUtil::Entry::File});
  }
}

// The film the short-video recorder wrote for an outgoing video: "<userId>/upload/…" of the
// logged-in user only.
void deleteOwnFilm(const std::string& videoContent) {
  auto user = LoginedUser::getLoginedUser();
  // Without a logged-in user with an id, or without a film path, nothing is deleted.
  if (!user || Validators::isEmpty(user->userId) || videoContent.empty()) return;
  auto names = FileUtil::plainComponents(videoContent);
  if (!names || names->size() < 3 || (*names)[0] != *user->userId || (*names)[1] != "upload") {
    return;
  }
  auto documents = FileUtil::documents();
  // Eight is the length of "/upload/": for user "u1", "u1/upload/film.mp4" leaves "film.mp4".
  FileUtil::deleteConfinedPath(documents / *user->userId / "upload",
                               videoContent.substr(user->userId->size() + 8),
                               {.root = documents, .entry = FileUtil::Entry::File});
}

}  // namespace

bool MsgDetailDao::addOrModifyMsg(const MsgDetailItem& item) {
  return writing("addOrModifyMsg", false, [&] {
    store().willChange();
    // Deleting the uuid's rows first makes a second store of the same uuid replace the message
    // instead of adding one; an item without a uuid is only inserted.
    if (!Validators::isEmpty(item.uuid)) Query(kDeleteByUuid).bind(item.uuid).run();
    Query(kInsert)
        .bind(item.uuid)
        .bind(item.accountId)
        .bind(item.fromAccountId)
        .bind(item.toType)
        .bind(item.toId)
        .bind(int32_t{item.isOut ? 1 : 2})
        .bind(item.msgType)
        .bind(item.content)
        .bind(item.videoContent)
        .bind(item.receiveTime)
        .bind(int32_t{item.isReaded ? 1 : 0})
        .bind(item.sentStatus)
        .bind(item.voiceLength)
        .bind(item.fileName)
        .bind(item.num)
        .run();
    return store().commit();
  });
}

bool MsgDetailDao::updateMsgDetailContent(const MsgDetailItem& item) {
  if (Validators::isEmpty(item.uuid)) return false;
  return writing("updateMsgDetailContent", false, [&] {
    store().willChange();
    int changed = Query(kUpdateContent).bind(item.content).bind(item.uuid).run();
    // Zero changed rows, as for an unknown uuid, answers false even when the commit succeeds.
    return store().commit() && changed > 0;
  });
}

bool MsgDetailDao::removeMsgById(const Text& uuid) {
  if (Validators::isEmpty(uuid)) return false;
  return writing("removeMsgById", false, [&] {
    store().willChange();
    Query(kDeleteByUuid).bind(uuid).run();
    // True whether or not a row matched.
    return true;
  });
}

bool MsgDetailDao::deleteConversation(const Text& accountId, const Text& toId) {
  return writing("deleteConversation", false, [&] {
    store().willChange();
    Query(kDeleteConversation).bind(accountId).bind(toId).run();
    // The commit's result, true also when the conversation had no rows.
    return store().commit();
  });
}

std::vector<MsgDetailDao::MessageFiles> MsgDetailDao::conversationFiles(const Text& accountId,
                                                                        const Text& toId) {
  return reading("conversationFiles", std::vector<MessageFiles>(), [&] {
    std::vector<MessageFiles> files;
    Query q(kConversationFiles);
    q.bind(accountId).bind(toId);
    while (q.next()) {
      // Missing text becomes an empty string; is_out of 1 marks an outgoing message.
      files.push_back(
          {q.int32(0), q.text(1).value_or(""), q.text(2).value_or(""), q.int32(3) == 1});
    }
    return files;
  });
}

MsgDetailDao::MessageFiles MsgDetailDao::filesOf(const MsgDetailItem& item) {
  // The same record built from an item in memory instead of from the table.
  return {item.msgType, item.content.value_or(""), item.videoContent.value_or(""), item.isOut};
}

void MsgDetailDao::deleteFiles(const std::string& accountId,
                               const std::vector<MessageFiles>& files) {
  for (const auto& f : files) {
    deleteMessageFile(accountId, f.msgType, f.content);
    // Only an outgoing video (type 4) has a film of its own to delete.
    if (f.msgType == 4 && f.isOut) deleteOwnFilm(f.videoContent);
  }
}

bool MsgDetailDao::removeMsgByAccountId(const Text& accountId, const Text& toId,
                                        bool isDeleteFile) {
  if (Validators::isEmpty(accountId) || Validators::isEmpty(toId)) return false;
  // Without the files flag only the rows go.
  if (!isDeleteFile) return deleteConversation(accountId, toId);
  // The paths are read first, the rows go, and only then the files: a crash in between leaves
  // stray files rather than messages whose pictures are gone.
  auto files = conversationFiles(accountId, toId);
  // When the rows cannot be deleted, the files stay as well.
  if (!deleteConversation(accountId, toId)) return false;
  deleteFiles(*accountId, files);
  return true;
}

bool MsgDetailDao::removeMsgByByAccountId(const Text& accountId, const Text& toId) {
  if (Validators::isEmpty(accountId) || Validators::isEmpty(toId)) return false;
  // Does what removeMsgByAccountId does without the files flag.
  return deleteConversation(accountId, toId);
}

bool MsgDetailDao::clearMsgsByAccountId(const Text& accountId, const Text& toId) {
  if (Validators::isEmpty(accountId) || Validators::isEmpty(toId)) return false;
  // Here the files go before the rows, and the result reports only the deletion of the rows.
  deleteFiles(*accountId, conversationFiles(accountId, toId));
  return deleteConversation(accountId, toId);
}

const char* MsgDetailDao::olderPageSql() { return kPageBeforeMessage; }

// Reads the whole row just to answer.
bool MsgDetailDao::hasMsgById(const Text& uuid) { return getMsgById(uuid).has_value(); }

std::optional<MsgDetailItem> MsgDetailDao::getMsgById(const Text& uuid) {
  if (Validators::isEmpty(uuid)) return std::nullopt;
  return reading("getMsgById", std::optional<MsgDetailItem>(),
                 [&]() -> std::optional<MsgDetailItem> {
                   Query q(kGetById);
                   q.bind(uuid);
                   if (!q.next()) return std::nullopt;
                   return readItem(q);
                 });
}

Page MsgDetailDao::page(const Text& accountId, const Text& toId, std::optional<TimePoint> before,
                        const Text& beforeUuid) {
  Page page;
  if (Validators::isEmpty(accountId) || Validators::isEmpty(toId)) return page;
  auto items = reading("getMsgListByByAccountId", std::vector<MsgDetailItem>(), [&] {
    // No time gives the first page; a time with a uuid gives the page below that message; a time
    // alone gives rows strictly older than that time.
    const char* sql = !before ? kPageFirst : beforeUuid ? kPageBeforeMessage : kPageBeforeTime;
    Query q(sql);
    q.bind(accountId).bind(toId);
    if (before) q.bind(*before);
    // Binds follow the placeholders: account, peer, then time and uuid when present, then the
    // limit.
    if (before && beforeUuid) q.bind(*beforeUuid);
    q.bind(static_cast<int64_t>(page.fetchLimit()));
    std::vector<MsgDetailItem> rows;
    while (q.next()) rows.push_back(readItem(q));
    return rows;
  });
  page.setResult(std::move(items));
  return page;
}

Page MsgDetailDao::getMsgListByByAccountId(const Text& accountId, const Text& toId,
                                           std::optional<TimePoint> nextMsgRequestTime) {
  return page(accountId, toId, nextMsgRequestTime, std::nullopt);
}

Page MsgDetailDao::getMsgListByByAccountId(const Text& accountId, const Text& toId,
                                           const MsgDetailItem& oldestShown) {
  // An oldest item without a receive time starts again from the first page.
  if (!oldestShown.receiveTime) return page(accountId, toId, std::nullopt, std::nullopt);
  return page(accountId, toId, oldestShown.receiveTime, oldestShown.uuid);
}

std::optional<MsgDetailItem> MsgDetailDao::getLastMsgByAccountId(const Text& accountId,
                                                                 const Text& toId) {
  if (Validators::isEmpty(accountId) || Validators::isEmpty(toId)) return std::nullopt;
  return reading("getLastMsgByAccountId", std::optional<MsgDetailItem>(),
                 [&]() -> std::optional<MsgDetailItem> {
                   Query q(kPageFirst);
                   // The first-page query with a limit of 1 gives the newest message, the higher
                   // uuid winning a tie in time.
                   q.bind(accountId).bind(toId).bind(int64_t{1});
                   if (!q.next()) return std::nullopt;
                   return readItem(q);
                 });
}

bool MsgDetailDao::modifySentStatus(int32_t status, const Text& msgId) {
  if (Validators::isEmpty(msgId)) return false;
  return writing("modifySentStatus", false, [&] {
    store().willChange();
    int changed = Query(kUpdateSentStatus).bind(status).bind(msgId).run();
    return store().commit() && changed > 0;
  });
}

int MsgDetailDao::getUnreadNumByAccountId(const Text& accountId, const Text& toId) {
  if (Validators::isEmpty(accountId) || Validators::isEmpty(toId)) return 0;
  return reading("getUnreadNumByAccountId", 0, [&] {
    Query q(kUnreadCount);
    q.bind(accountId).bind(toId);
    // Voice messages are counted here, though marking the conversation read skips them.
    return q.next() ? q.int32(0) : 0;
  });
}

int MsgDetailDao::clearUnreadNumByAccountId(const Text& accountId, const Text& toId) {
  if (Validators::isEmpty(accountId) || Validators::isEmpty(toId)) return 0;
  return writing("clearUnreadNumByAccountId", 0, [&] {
    std::vector<int64_t> keys;
    int counted = 0;
    {
      Query q(kUnreadRows);
      q.bind(accountId).bind(toId);
      while (q.next()) {
        // Voice messages are neither marked nor counted.
        if (q.int32(2) == kVoice) continue;
        ++counted;
        // A message without an id is counted but cannot be marked, as marking goes by id.
        if (!Validators::isEmpty(q.text(1))) keys.push_back(*q.integer(0));
      }
    }
    store().willChange();
    for (int64_t key : keys) Query(kMarkReadByKey).bind(key).run();
    // A failed commit reports 0 even though rows were counted.
    return store().commit() ? counted : 0;
  });
}

void MsgDetailDao::clearUnreadNumById(const Text& uuid, const Text& accountId) {
  if (Validators::isEmpty(uuid) || Validators::isEmpty(accountId)) return;
  // The commit's result is not returned to the caller.
  writing("clearUnreadNumById", 0, [&] {
    store().willChange();
    Query(kMarkReadById).bind(uuid).bind(accountId).run();
    store().commit();
    return 0;
  });
}

}  // namespace ql
