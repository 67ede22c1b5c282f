#pragma once
// A chat message: the stored row of a conversation and the record that travels through the
// message client's notifications and the chat screens.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ql {

struct MsgDetailItem {
  std::optional<std::string> uuid;           // the message id, the row's key
  std::optional<std::string> accountId;      // the account that owns this copy
  std::optional<std::string> fromAccountId;  // the sender
  int32_t toType = 0;                        // 1 one-to-one, 2 group
  std::optional<std::string> toId;           // the other person or the group
  bool isOut = false;                        // stored as 1 (YES) or 2 (NO)
  int32_t msgType = 0;  // 1 text, 2 image, 3 voice, 4 video, 5 file, 8, 13, 14, 15, 16
  std::optional<std::string> content;
  std::optional<std::string> videoContent;
  std::optional<std::chrono::system_clock::time_point> receiveTime;
  bool isReaded = false;    // stored as 1 or 0
  int32_t sentStatus = 0;   // 2 sending, 1 acknowledged, 0 received
  int32_t voiceLength = 0;  // seconds
  std::optional<std::string> fileName;
  // Not stored: they come back empty from the store.
  std::optional<std::string> fileFormat;
  std::optional<std::string> realContentData;
  std::optional<std::string> picContentData;
  std::optional<std::string> groupMemberHash;
  std::optional<std::string> filePath;
  std::optional<std::string> originalFileName;
  int32_t num = 0;  // the contacts' daily counter

  // Makes this the account's own message on its way to `target` of kind `type`: sent and owned
  // by `account`, read, sending. The id and the send time stay with the caller.
  void prepareOutgoing(const std::optional<std::string>& account, int32_t type,
                       const std::optional<std::string>& target) {
    accountId = account;
    fromAccountId = account;
    toType = type;
    toId = target;
    isOut = true;
    isReaded = true;
    sentStatus = 2;
  }
};

}  // namespace ql
