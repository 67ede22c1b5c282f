/*
 * Implements ChatService. The setters store the test's choices under mutex_, and handle parses
 * each incoming frame by command, records it, and builds the reply while holding the lock. The
 * reply is sent after the lock is released. answerCreate, answerExit and answerDetail are called
 * only from handle, with mutex_ held, and read or change groups_. The queries return copies of the
 * recorded lists.
 */
#include "testpeer/ChatService.h"

#include <algorithm>

#include "testpeer/MsgServer.h"
#include "testpeer/Signature.h"

namespace ql::peer {

void ChatService::setSendAck(std::optional<SendAck> ack) {
  std::lock_guard lock(mutex_);
  sendAck_ = std::move(ack);
}

// A new rule for the same content replaces the old one, including its remaining count.
void ChatService::setSendAckFor(const std::string& content, std::optional<SendAck> ack, int times) {
  std::lock_guard lock(mutex_);
  ackRules_[content] = AckRule{std::move(ack), times};
}

void ChatService::setAnswerVideos(bool answer) {
  std::lock_guard lock(mutex_);
  answerVideos_ = answer;
}

void ChatService::setPicture(const std::string& msgId, std::string jpeg) {
  std::lock_guard lock(mutex_);
  pictures_[msgId] = std::move(jpeg);
}

void ChatService::setGroupCreateResult(std::optional<GroupCreateResult> result) {
  std::lock_guard lock(mutex_);
  createResult_ = std::move(result);
}

void ChatService::setGroupExitSuccess(std::optional<uint8_t> success) {
  std::lock_guard lock(mutex_);
  exitSuccess_ = success;
}

void ChatService::putGroup(GroupDetail group) {
  std::lock_guard lock(mutex_);
  // A group given without a hash gets one computed from its members.
  if (group.memberHash.empty()) group.memberHash = memberHash(group.members);
  groups_[group.groupId] = std::move(group);
}

std::optional<GroupDetail> ChatService::group(const std::string& groupId) const {
  std::lock_guard lock(mutex_);
  auto it = groups_.find(groupId);
  if (it == groups_.end()) return std::nullopt;
  return it->second;
}

// Each query copies its list under the lock, so the test thread gets a snapshot while the server
// thread keeps appending.
#define QL_CHAT_QUERY(type, name, field)        \
  std::vector<type> ChatService::name() const { \
    std::lock_guard lock(mutex_);               \
    return field;                               \
  }
QL_CHAT_QUERY(ChatMessage, messages, messages_)
QL_CHAT_QUERY(PushAck, acks, acks_)
QL_CHAT_QUERY(ImageRequest, imageRequests, images_)
QL_CHAT_QUERY(GroupCreateRequest, groupCreates, creates_)
QL_CHAT_QUERY(GroupExitRequest, groupExits, exits_)
QL_CHAT_QUERY(GroupDetailRequest, groupDetails, details_)
#undef QL_CHAT_QUERY

bool ChatService::handle(MsgConnection& connection, const Frame& frame, bool answer) {
  std::string reply;
  {
    std::lock_guard lock(mutex_);
    switch (frame.header.command) {
      case cmd::kMsgFromClient:
      case cmd::kExtMsgFromClient: {
        messages_.push_back(*parseChatMessage(frame.bytes));
        std::optional<SendAck> ack = sendAck_;
        // The rule is looked up by the message just recorded. With times 2, the first two matching
        // messages get the rule's answer and the third gets the common one. A spent rule stays in
        // the map but is ignored.
        auto rule = ackRules_.find(messages_.back().content);
        if (rule != ackRules_.end() && rule->second.times > 0) {
          // The rule's answer may be nullopt, which holds back the reply even when a common answer
          // is set.
          ack = rule->second.ack;
          --rule->second.times;
        }
        if (ack) reply = buildSendAck(frame.header.sequence, ack->success, ack->message);
        break;
      }
      case cmd::kVideoMsgFromClient:
        messages_.push_back(*parseChatMessage(frame.bytes));
        if (answerVideos_) reply = buildVideoAck(frame.header.sequence);
        break;
      case cmd::kMsgToClientResp:
        acks_.push_back(parsePushAck(frame.bytes));
        break;
      case cmd::kImage: {
        images_.push_back(parseImageRequest(frame.bytes));
        auto it = pictures_.find(images_.back().msgId);
        reply = buildImageResp(frame.header.sequence, images_.back().msgId,
                               it == pictures_.end() ? std::string() : it->second);
        break;
      }
      case cmd::kGroupCreate:
        creates_.push_back(parseGroupCreate(frame.bytes));
        reply = answerCreate(creates_.back());
        break;
      case cmd::kGroupExit:
        exits_.push_back(parseGroupExit(frame.bytes));
        reply = answerExit(exits_.back());
        break;
      case cmd::kGroupDetail:
        details_.push_back(parseGroupDetail(frame.bytes));
        reply = answerDetail(details_.back());
        break;
      default:
        // Unknown commands are not recorded, and false leaves them to the caller.
        return false;
    }
  }
  // Large answers (a big picture) go out as fragments, as the server does.
  if (answer && !reply.empty()) connection.sendPdu(std::move(reply));
  return true;
}

std::string ChatService::answerCreate(const GroupCreateRequest& q) {
  // A scripted result wins and leaves the group table untouched.
  if (createResult_) return buildGroupCreateResp(q.sequence, *createResult_);
  const GroupCreateResult failed{0, {}, {}};
  if (!q.complete) return buildGroupCreateResp(q.sequence, failed);
  GroupDetail* g = nullptr;
  if (q.isNew != 0) {
    // A new group's id is the MD5 hex of a random sequence's bytes.
    Sequence raw = randomSequence();
    std::string id = md5Hex(std::string(raw.begin(), raw.end()));
    g = &groups_[id];
    g->groupId = id;
    g->name = q.name;
  } else if (auto it = groups_.find(q.groupId.value_or("")); it != groups_.end()) {
    g = &it->second;
  }
  if (!g) return buildGroupCreateResp(q.sequence, failed);
  // Members are appended only when not already present, keeping the first order, and the hash is
  // then recomputed.
  for (const auto& m : q.members) {
    if (std::find(g->members.begin(), g->members.end(), m) == g->members.end()) {
      g->members.push_back(m);
    }
  }
  g->memberHash = memberHash(g->members);
  return buildGroupCreateResp(q.sequence, GroupCreateResult{1, g->groupId, g->memberHash});
}

std::string ChatService::answerExit(const GroupExitRequest& q) {
  uint8_t success = 0;
  if (auto it = groups_.find(q.groupId); it != groups_.end()) {
    auto& members = it->second.members;
    auto m = std::find(members.begin(), members.end(), q.accountId);
    if (m != members.end()) {
      members.erase(m);
      it->second.memberHash = memberHash(members);
      success = 1;
    }
  }
  // A scripted success overrides the answer, but a removal already made stays.
  if (exitSuccess_) success = *exitSuccess_;
  return buildGroupExitResp(q.sequence, GroupExitResult{success, q.groupId, q.accountId, true});
}

std::string ChatService::answerDetail(const GroupDetailRequest& q) {
  auto it = groups_.find(q.groupId);
  // An unknown group is answered with an empty name, the hash of an empty member list and no
  // members.
  GroupDetail d = it == groups_.end() ? GroupDetail{q.groupId, "", memberHash({}), {}} : it->second;
  return buildGroupDetailResp(q.sequence, d);
}

}  // namespace ql::peer
