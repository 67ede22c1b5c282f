/*
 * Reads the client's chat, group and image PDUs field by field through PduReader, and writes the
 * server's answers and pushes through PduWriter, one function per command. Each parser reads every
 * field in layout order and only then sets complete through done(), so a short, overlong or
 * mislabelled PDU still returns whatever fields it read. Only parseChatMessage turns a foreign
 * command away outright. Builders take the request's sequence so the answer echoes it, and
 * memberHash derives the hash that create and detail answers carry.
 */
#include "testpeer/ChatWire.h"

#include <algorithm>

#include "testpeer/Signature.h"

namespace ql::peer {
namespace {

// A length read from the wire: a negative one spoils the read instead of becoming a huge size.
std::string sized(PduReader& r, int64_t n) {
  if (n < 0) return r.bytes(r.remaining() + 1);
  return r.bytes(static_cast<size_t>(n));
}

std::string id(PduReader& r) { return r.bytes(kIdWidth); }

// Any trailing byte counts against the read just as a field past the end does, so a PDU with extra
// data is never complete.
bool done(const PduReader& r) { return r.ok() && r.headerValid() && r.remaining() == 0; }

}  // namespace

std::optional<ChatMessage> parseChatMessage(std::string_view whole) {
  PduReader r(whole);
  const uint32_t c = r.header().command;
  // Only the three client chat commands are read; any other gives nullopt, whereas the other
  // parsers always return a result and rely on complete.
  if (c != cmd::kMsgFromClient && c != cmd::kExtMsgFromClient && c != cmd::kVideoMsgFromClient) {
    return std::nullopt;
  }
  ChatMessage m;
  m.command = c;
  m.sequence = r.header().sequence;
  m.toType = r.i32();
  m.toId = id(r);
  m.msgType = r.i32();
  // A video has a cover and a video, each with its own 32-bit length, in place of the single
  // content.
  if (c == cmd::kVideoMsgFromClient) {
    m.cover = sized(r, r.i32());
    m.video = sized(r, r.i32());
  } else {
    m.content = sized(r, r.i32());
  }
  // The format's length is 16-bit, unlike the 32-bit content lengths above.
  if (m.msgType != kTextKind) m.fileFormat = sized(r, r.i16());
  const bool ext = c == cmd::kExtMsgFromClient;
  // The trailing ids are told apart only by the bytes left. 64 means sender, then message id. For
  // 0x1100 and 0x1102, a lone 32 is the sender; for 0x1101, it is the message id, read below. Any
  // other remainder is left over and makes complete false.
  if (r.remaining() == 2 * kIdWidth || (!ext && r.remaining() == kIdWidth)) {
    m.fromAccountId = id(r);
  }
  if (ext && r.remaining() == kIdWidth) m.msgId = id(r);
  m.complete = done(r);
  return m;
}

PushAck parsePushAck(std::string_view whole) {
  PduReader r(whole);
  PushAck a;
  a.sequence = r.header().sequence;
  a.toType = r.i32();
  a.msgId = id(r);
  // The command is checked after the fields are read, so a wrong command still returns them, only
  // marked incomplete.
  a.complete = done(r) && r.header().command == cmd::kMsgToClientResp;
  return a;
}

ImageRequest parseImageRequest(std::string_view whole) {
  PduReader r(whole);
  ImageRequest q;
  q.sequence = r.header().sequence;
  // Here toType is a single byte, unlike the 32-bit toType of chat messages and push acks.
  q.toType = r.u8();
  q.msgId = id(r);
  q.complete = done(r) && r.header().command == cmd::kImage;
  return q;
}

GroupCreateRequest parseGroupCreate(std::string_view whole) {
  PduReader r(whole);
  GroupCreateRequest g;
  g.sequence = r.header().sequence;
  g.isNew = r.u8();
  // Only isNew 0 (add members) carries the group id; any other value goes straight to the count.
  if (g.isNew == 0) g.groupId = id(r);
  g.memberCount = r.i16();
  // The loop stops once the reader fails, so a huge count on short data reads only what is there.
  // A negative count reads no members and is marked incomplete below.
  for (int i = 0; i < g.memberCount && r.ok(); ++i) g.members.push_back(id(r));
  g.name = sized(r, r.i16());
  g.complete = done(r) && g.memberCount >= 0 && r.header().command == cmd::kGroupCreate;
  return g;
}

GroupExitRequest parseGroupExit(std::string_view whole) {
  PduReader r(whole);
  GroupExitRequest g;
  g.sequence = r.header().sequence;
  g.groupId = id(r);
  g.accountId = id(r);
  g.complete = done(r) && r.header().command == cmd::kGroupExit;
  return g;
}

GroupDetailRequest parseGroupDetail(std::string_view whole) {
  PduReader r(whole);
  GroupDetailRequest g;
  g.sequence = r.header().sequence;
  g.groupId = id(r);
  g.complete = done(r) && r.header().command == cmd::kGroupDetail;
  return g;
}

std::string buildSendAck(const Sequence& request, int32_t success, std::string_view message) {
  PduWriter w(cmd::kMsgFromClientResp, request);
  // The length is always written, even when it is zero; the text bytes only when present.
  w.i32(success).i32(static_cast<int32_t>(message.size()));
  if (!message.empty()) w.bytes(message);
  return w.finish();
}

std::string buildVideoAck(const Sequence& request) {
  return headerOnly(cmd::kVideoMsgFromClientResp, request);
}

std::string buildPush(const PushedMessage& m, const Sequence& sequence) {
  PduWriter w(cmd::kMsgToClient, sequence);
  w.fixed(m.fromAccountId, kIdWidth).i32(m.toType).fixed(m.groupId, kIdWidth);
  // The group id is always written. The member hash follows only for group pushes, so a single
  // push is 32 bytes shorter.
  if (m.toType == kToGroup) w.fixed(m.memberHash, kIdWidth);
  w.i32(m.msgType).i32(static_cast<int32_t>(m.content.size())).bytes(m.content);
  if (m.msgType != kTextKind) {
    w.i16(static_cast<int16_t>(m.fileFormat.size())).bytes(m.fileFormat);
  }
  w.i64(m.sendTimeMs).fixed(m.msgId, kIdWidth).fixed(m.toAccountId, kIdWidth);
  return w.finish();
}

std::string buildImageResp(const Sequence& request, std::string_view msgId,
                           std::string_view picture) {
  return PduWriter(cmd::kImageResp, request)
      .fixed(msgId, kIdWidth)
      .i32(static_cast<int32_t>(picture.size()))
      .bytes(picture)
      .finish();
}

std::string buildGroupCreateResp(const Sequence& request, const GroupCreateResult& r) {
  PduWriter w(cmd::kGroupCreateResp, request);
  w.u8(r.success);
  // A failure (success 0) ends after the success byte, whatever ids are set.
  if (r.success != 0) w.fixed(r.groupId, kIdWidth).fixed(r.memberHash, kIdWidth);
  return w.finish();
}

std::string buildGroupExitResp(const Sequence& request, const GroupExitResult& r) {
  return PduWriter(cmd::kGroupExitResp, request)
      .u8(r.success)
      .fixed(r.groupId, kIdWidth)
      .fixed(r.accountId, kIdWidth)
      .finish();
}

// Reads the fields in the order buildGroupExitResp writes them; the header's sequence is not kept
// in the result.
GroupExitResult parseGroupExitResp(std::string_view whole) {
  PduReader r(whole);
  GroupExitResult g;
  g.success = r.u8();
  g.groupId = id(r);
  g.accountId = id(r);
  g.complete = done(r) && r.header().command == cmd::kGroupExitResp;
  return g;
}

std::string buildGroupDetailResp(const Sequence& request, const GroupDetail& d) {
  PduWriter w(cmd::kGroupDetailResp, request);
  // Name and member count are 16-bit. The name's length is its byte count, so a three-byte UTF-8
  // name gets 3.
  w.fixed(d.groupId, kIdWidth).i16(static_cast<int16_t>(d.name.size())).bytes(d.name);
  w.fixed(d.memberHash, kIdWidth).i16(static_cast<int16_t>(d.members.size()));
  for (const auto& m : d.members) w.fixed(m, kIdWidth);
  return w.finish();
}

// Takes the ids by value, so the caller's order is untouched. Sorting first makes the hash
// independent of order: {b, a} and {a, b} both hash "a,b", with no trailing comma.
std::string memberHash(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  std::string joined;
  for (size_t i = 0; i < ids.size(); ++i) joined += (i ? "," : "") + ids[i];
  return md5Hex(joined);
}

}  // namespace ql::peer
