#pragma once
// The message server's own reading of the chat and group PDUs the client sends and writing of the
// ones the server sends, field by field from the wire layout (independent of the client's codec,
// so the two check each other). Ids are fixed 32-byte fields; integers are big-endian.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testpeer/Wire.h"

namespace ql::peer {

constexpr size_t kIdWidth = 32;
constexpr int32_t kTextKind = 1;   // a text message carries no file format
constexpr int32_t kToGroup = 2;    // pushed group messages carry the member hash
constexpr int32_t kVideoKind = 4;  // sent as 0x1102

namespace cmd {
constexpr uint32_t kMsgFromClientResp = 0x80001100u;
constexpr uint32_t kVideoMsgFromClientResp = 0x80001102u;
constexpr uint32_t kMsgToClientResp = 0x80001200u;
constexpr uint32_t kGroupCreateResp = 0x80001500u;
constexpr uint32_t kGroupExitResp = 0x80001501u;
constexpr uint32_t kGroupDetailResp = 0x80001600u;
constexpr uint32_t kImageResp = 0x80001700u;
}  // namespace cmd

// --- Read from the client --------------------------------------------------------------------

// A chat message: 0x1100 (plain), 0x1101 (with the message id) or 0x1102 (cover and video). The
// receiver id is read as a 32-byte id; what follows the format is read as 32-byte ids: the sender
// when present, then (0x1101) the message id. A 0x1101 with one trailing id has no sender.
struct ChatMessage {
  uint32_t command = 0;
  Sequence sequence{};
  int32_t toType = 0;
  std::string toId;
  int32_t msgType = 0;
  std::string content;                    // 0x1100, 0x1101
  std::string cover, video;               // 0x1102, the cover first
  std::optional<std::string> fileFormat;  // on the wire only when the kind is not text
  std::optional<std::string> fromAccountId;
  std::optional<std::string> msgId;  // 0x1101
  bool complete = false;  // length field right, every field inside the data, nothing left over
};
std::optional<ChatMessage> parseChatMessage(std::string_view whole);  // none: another command

// The client's acknowledgement of a pushed message (0x80001200).
struct PushAck {
  Sequence sequence{};
  int32_t toType = 0;
  std::string msgId;
  bool complete = false;
};
PushAck parsePushAck(std::string_view whole);

// The client's request for a large picture (0x1700): toType is one byte.
struct ImageRequest {
  Sequence sequence{};
  uint8_t toType = 0;
  std::string msgId;
  bool complete = false;
};
ImageRequest parseImageRequest(std::string_view whole);

// Create (isNew 1) or add members (isNew 0, with the group id) (0x1500).
struct GroupCreateRequest {
  Sequence sequence{};
  uint8_t isNew = 0;
  std::optional<std::string> groupId;
  int16_t memberCount = 0;
  std::vector<std::string> members;
  std::string name;
  bool complete = false;
};
GroupCreateRequest parseGroupCreate(std::string_view whole);

// Leave a group (0x1501); the detail request (0x1600) has the group id alone.
struct GroupExitRequest {
  Sequence sequence{};
  std::string groupId, accountId;
  bool complete = false;
};
GroupExitRequest parseGroupExit(std::string_view whole);
struct GroupDetailRequest {
  Sequence sequence{};
  std::string groupId;
  bool complete = false;
};
GroupDetailRequest parseGroupDetail(std::string_view whole);

// --- Written by the server -------------------------------------------------------------------

// The acknowledgement of a 0x1100 or 0x1101 message: the message text only when not empty.
std::string buildSendAck(const Sequence& request, int32_t success, std::string_view message = {});
// The acknowledgement of a video: the header alone.
std::string buildVideoAck(const Sequence& request);

// A pushed message (0x1200); every field is the test's. The member hash goes out only for groups
// and the format only for kinds other than text, as the layout says.
struct PushedMessage {
  std::string fromAccountId;
  int32_t toType = 1;
  std::string groupId;
  std::string memberHash;
  int32_t msgType = kTextKind;
  std::string content;
  std::string fileFormat;
  int64_t sendTimeMs = 0;
  std::string msgId;
  std::string toAccountId;
};
std::string buildPush(const PushedMessage& m, const Sequence& sequence = randomSequence());

std::string buildImageResp(const Sequence& request, std::string_view msgId,
                           std::string_view picture);

// A failed create ends after its first byte; a success carries the id and the member hash.
struct GroupCreateResult {
  uint8_t success = 1;
  std::string groupId;
  std::string memberHash;
};
std::string buildGroupCreateResp(const Sequence& request, const GroupCreateResult& r);

// The exit answer always carries both ids. The client can write one too, so it is read as well.
struct GroupExitResult {
  uint8_t success = 1;
  std::string groupId, accountId;
  bool complete = false;
};
std::string buildGroupExitResp(const Sequence& request, const GroupExitResult& r);
GroupExitResult parseGroupExitResp(std::string_view whole);

struct GroupDetail {
  std::string groupId;
  std::string name;
  std::string memberHash;
  std::vector<std::string> members;
};
std::string buildGroupDetailResp(const Sequence& request, const GroupDetail& d);

// The server's member hash: lower-case MD5 hex of the ids sorted ascending, joined with ",".
std::string memberHash(std::vector<std::string> ids);

}  // namespace ql::peer
