#pragma once
// The server's acknowledgement of a sent video (0x80001102): the header alone.
#include "msgclient/proto/BasePDU.h"

namespace ql {

class VideoMsgFormClientRespPUD : public BasePDU {
 public:
  VideoMsgFormClientRespPUD() : BasePDU(kCmdVideoMsgFromClientResp) {}

  bool decode(std::span<const uint8_t> data) override {
    return BasePDU::decode(data) && decodeFinish();
  }
};

}  // namespace ql
