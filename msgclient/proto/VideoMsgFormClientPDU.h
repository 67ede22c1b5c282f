#pragma once
// A short video the client sends (0x1102): the cover picture, then the video file.
#include <optional>
#include <string>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class VideoMsgFormClientPDU : public BasePDU {
 public:
  VideoMsgFormClientPDU() : BasePDU(kCmdVideoMsgFromClient) {}

  int32_t m_ToType = 0;
  std::string m_ToID;
  int32_t m_MsgType = 0;
  int32_t m_picContentLength = 0;  // filled by encode
  Bytes m_picContent;
  int32_t m_videoContentLength = 0;  // filled by encode
  Bytes m_videoContent;
  int16_t m_FileFormatLength = 0;  // filled by encode
  std::string m_FileFormat;
  std::optional<std::string> m_FromAccountId;

  // The receiver and sender ids are 32-byte fields, as in the plain message.
  bool checkFields() override;
  bool encode(Bytes& buffer) override;
};

}  // namespace ql
