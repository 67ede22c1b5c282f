#pragma once
// A message the server pushes to the client (0x1200), one-to-one or to a group.
#include <chrono>
#include <optional>
#include <string>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class MsgToClientPDU : public BasePDU {
 public:
  MsgToClientPDU() : BasePDU(kCmdMsgToClient) {}

  PDUId m_FromAccountID{};
  int32_t m_ToType = 0;
  PDUId m_GroupID{};          // present for every toType
  PDUId m_GroupMemberHash{};  // on the wire only for group messages (toType 2)
  int32_t m_MsgType = 0;
  int32_t m_ContentLength = 0;
  Bytes m_Content;
  int16_t m_FileFormatLength = 0;  // on the wire only when the kind is not text
  Bytes m_FileFormat;
  int64_t m_SendTime = 0;  // milliseconds since 1970
  PDUId m_MsgID{};
  PDUId m_ToAccountID{};
  // Not on the wire; the handlers fill what they need.
  std::optional<std::string> m_videoSaveDb;
  Bytes m_FilePath;
  Bytes m_OriginalFileName;
  Bytes extInfo;

  bool decode(std::span<const uint8_t> data) override;

  std::string getFromAccountId() const { return idText(m_FromAccountID); }
  std::string getGroupId() const { return idText(m_GroupID); }
  std::string getGroupMemberHash() const { return idText(m_GroupMemberHash); }
  std::string getMsgId() const { return idText(m_MsgID); }
  std::string getToAccountId() const { return idText(m_ToAccountID); }
  // "" for a text message, which carries no format.
  std::string getFileFormat() const;
  // Whole seconds: the milliseconds are dropped, not rounded. A time beyond what the clock can
  // hold (centuries away) is clamped to its limit.
  std::chrono::system_clock::time_point getSendTime() const;
  std::string getFilePath() const { return bytesText(m_FilePath); }
  std::string getOriginalFileName() const { return bytesText(m_OriginalFileName); }
};

}  // namespace ql
