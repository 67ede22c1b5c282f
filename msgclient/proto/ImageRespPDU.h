#pragma once
// The server's answer to an image request (0x80001700): the large picture.
#include <string>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class ImageRespPDU : public BasePDU {
 public:
  ImageRespPDU() : BasePDU(kCmdImageResp) {}

  PDUId m_msgID{};
  int32_t m_imgBytesLength = 0;
  Bytes m_imgBytes;  // JPEG

  bool decode(std::span<const uint8_t> data) override {
    if (!BasePDU::decode(data)) return false;
    decodeBytes(m_msgID);
    m_imgBytesLength = decodeint();
    m_imgBytes = decodeNSData(m_imgBytesLength);
    return decodeFinish();
  }
  std::string getMsgID() const { return idText(m_msgID); }
};

}  // namespace ql
