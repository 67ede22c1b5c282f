#pragma once
// The client's request for the large picture of an image message (0x1700).
#include <string_view>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class ImagePDU : public BasePDU {
 public:
  ImagePDU() : BasePDU(kCmdImage) {}

  uint8_t m_toType = 0;  // one byte on the wire
  PDUId m_msgID{};

  // Copies the id only when it is exactly 32 UTF-8 bytes; otherwise the field keeps its bytes.
  void setMsgID(std::string_view id) { copyId(m_msgID, id); }

  bool encode(Bytes& buffer) override {
    BasePDU::encode(buffer);
    appendByte(m_toType, buffer);
    appendNSData(m_msgID, buffer);
    return encodeFinish(buffer);
  }
};

}  // namespace ql
