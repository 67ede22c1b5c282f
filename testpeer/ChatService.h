#pragma once
// The message server's chat and group behaviour: it records every chat message, image request,
// push acknowledgement and group request a client sends, answers them as the test set up
// (acknowledgements with the chosen success and text, pictures by message id, groups from a small
// group table or a scripted result), and keeps everything in arrival order for the test to read.
// A handler set on the server for a command replaces this behaviour for that command. Thread
// safe: the server thread handles, the test thread sets up and queries.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testpeer/ChatWire.h"

namespace ql::peer {

class MsgConnection;

class ChatService {
 public:
  // How chat messages (0x1100, 0x1101) are acknowledged; nullopt: never (the sender times out).
  struct SendAck {
    int32_t success = 1;
    std::string message;
  };
  void setSendAck(std::optional<SendAck> ack);
  // For the next `times` chat messages whose content equals `content`: this acknowledgement
  // instead of the common one (nullopt: held back). Later ones get the common one again.
  void setSendAckFor(const std::string& content, std::optional<SendAck> ack, int times = 1);
  void setAnswerVideos(bool answer);  // 0x80001102 for each video; on by default
  // The large picture sent for an image request; unknown ids get an empty picture.
  void setPicture(const std::string& msgId, std::string jpeg);
  // Replaces the group table's answer to the next create or add requests (until cleared).
  void setGroupCreateResult(std::optional<GroupCreateResult> result);
  void setGroupExitSuccess(std::optional<uint8_t> success);  // nullopt: from the group table
  // The group table: creates add a group with a fresh id, adds append members, exits remove one,
  // details read it. Unknown groups: create-add and exit fail, details are empty.
  void putGroup(GroupDetail group);
  std::optional<GroupDetail> group(const std::string& groupId) const;

  // What clients sent, in arrival order (split PDUs once rebuilt).
  std::vector<ChatMessage> messages() const;
  std::vector<PushAck> acks() const;
  std::vector<ImageRequest> imageRequests() const;
  std::vector<GroupCreateRequest> groupCreates() const;
  std::vector<GroupExitRequest> groupExits() const;
  std::vector<GroupDetailRequest> groupDetails() const;

  // Records the PDU and, when `answer`, replies. False when the command is not a chat or group one.
  bool handle(MsgConnection& connection, const Frame& frame, bool answer);

 private:
  std::string answerCreate(const GroupCreateRequest& q);
  std::string answerExit(const GroupExitRequest& q);
  std::string answerDetail(const GroupDetailRequest& q);

  mutable std::mutex mutex_;
  std::optional<SendAck> sendAck_ = SendAck{};
  struct AckRule {
    std::optional<SendAck> ack;
    int times = 0;
  };
  std::map<std::string, AckRule> ackRules_;
  bool answerVideos_ = true;
  std::map<std::string, std::string> pictures_;
  std::optional<GroupCreateResult> createResult_;
  std::optional<uint8_t> exitSuccess_;
  std::map<std::string, GroupDetail> groups_;
  std::vector<ChatMessage> messages_;
  std::vector<PushAck> acks_;
  std::vector<ImageRequest> images_;
  std::vector<GroupCreateRequest> creates_;
  std::vector<GroupExitRequest> exits_;
  std::vector<GroupDetailRequest> details_;
};

}  // namespace ql::peer
