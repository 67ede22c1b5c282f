// The fuzz entry point: arbitrary bytes go through every decoder of the protocol core, through the
// framing (in chunk sizes taken from the input), and every framed fragment goes to the fragment
// table, whose rebuilt PDUs are decoded in turn. Built as a libFuzzer target with clang (see
// CMakeLists.txt here); the test program also runs it over the seed corpus.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "msgclient/proto/GroupCreateRespPDU.h"
#include "msgclient/proto/GroupDetailRespPDU.h"
#include "msgclient/proto/GroupExitRespPDU.h"
#include "msgclient/proto/ImageRespPDU.h"
#include "msgclient/proto/LoginPDU.h"
#include "msgclient/proto/MsgFromClientRespPDU.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/PDUFramer.h"
#include "msgclient/proto/SplitedMessageTable.h"
#include "msgclient/proto/VideoMsgFormClientRespPUD.h"

namespace {

using namespace ql;

// Reads every text the handlers would read, so that getters run over decoded fields too.
size_t touch(const std::string& s) { return s.size(); }

size_t decodeAs(uint32_t command, std::span<const uint8_t> pdu) {
  size_t n = 0;
  switch (command) {
    case kCmdMsgFromClientResp: {
      MsgFromClientRespPDU p;
      if (p.decode(pdu)) n += touch(p.getContent());
      break;
    }
    case kCmdVideoMsgFromClientResp: {
      VideoMsgFormClientRespPUD p;
      n += p.decode(pdu);
      break;
    }
    case kCmdMsgToClient: {
      MsgToClientPDU p;
      if (p.decode(pdu)) {
        n += touch(p.getFromAccountId()) + touch(p.getGroupId()) + touch(p.getGroupMemberHash()) +
             touch(p.getMsgId()) + touch(p.getToAccountId()) + touch(p.getFileFormat()) +
             p.m_Content.size();
        n += static_cast<size_t>(p.getSendTime().time_since_epoch().count() & 1);
      }
      break;
    }
    case kCmdImageResp: {
      ImageRespPDU p;
      if (p.decode(pdu)) n += touch(p.getMsgID()) + p.m_imgBytes.size();
      break;
    }
    case kCmdGroupCreateResp: {
      GroupCreateRespPDU p;
      if (p.decode(pdu)) n += touch(p.getGroupId()) + touch(p.getGroupMemberHash());
      break;
    }
    case kCmdGroupExitResp: {
      GroupExitRespPDU p;
      if (p.decode(pdu)) n += touch(p.getGroupId()) + touch(p.getAccountId());
      break;
    }
    case kCmdGroupDetailResp: {
      GroupDetailRespPDU p;
      if (p.decode(pdu)) {
        n += touch(p.getGroupId()) + touch(p.getGroupName()) + touch(p.getGroupMemberHash());
        for (const auto& id : p.getMemberAccountIds()) n += touch(id);
      }
      break;
    }
    case kCmdLogin: {
      LoginPDU p;
      if (p.decode(pdu)) n += touch(p.m_Token) + touch(p.m_Name) + touch(p.timestampText());
      n += p.m_ExtInfo.size();
      break;
    }
    case kCmdSplited: {
      SplitedPDU p;
      if (p.decode(pdu)) n += p.m_Body.size();
      break;
    }
    default: {
      BasePDU p;
      n += p.decode(pdu);
      break;
    }
  }
  return n;
}

constexpr uint32_t kAllCommands[] = {kCmdMsgFromClientResp,
                                     kCmdVideoMsgFromClientResp,
                                     kCmdMsgToClient,
                                     kCmdImageResp,
                                     kCmdGroupCreateResp,
                                     kCmdGroupExitResp,
                                     kCmdGroupDetailResp,
                                     kCmdSplited,
                                     kCmdLogin};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  volatile size_t sink = 0;
  // The raw input as a whole PDU of every kind.
  for (uint32_t command : kAllCommands) sink = sink + decodeAs(command, input);

  // The input as a stream, with small limits so the fragment table's caps are reached too.
  SplitedMessageTable::Limits limits;
  limits.maxMessageSize = 64 * 1024;
  limits.maxOpenEntries = 4;
  limits.maxHeldBytes = 96 * 1024;
  limits.maxRememberedKeys = 8;
  SplitedMessageTable table(limits);
  auto now = SplitedMessageTable::TimePoint(std::chrono::seconds(1788220800));
  PDUFramer framer;
  const size_t chunk = size ? size_t{data[0]} * 7 % 509 + 1 : 1;
  for (size_t at = 0; at < size; at += chunk) {
    framer.splitPacket(
        input.subspan(at, std::min(chunk, size - at)),
        [&](std::span<const uint8_t> whole, const _RNCFPHeader& header, std::span<const uint8_t>) {
          sink = sink + decodeAs(header.command, whole);
          if (header.command != kCmdSplited) return;
          SplitedPDU fragment;
          if (!fragment.decode(whole)) return;
          now += std::chrono::seconds(header.version & 0x3F);
          auto r = table.add(RncfUtils::sequenceKey(header.sequence), fragment, now);
          if (r.status == SplitedMessageTable::Status::Complete)
            sink = sink + decodeAs(r.cmd, r.data);
        });
  }
  return 0;
}
