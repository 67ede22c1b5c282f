#pragma once
// "Ready" (0x1400): the bare header, sent once a login has succeeded.
#include "msgclient/proto/BasePDU.h"

namespace ql {

class ReadyPDU : public BasePDU {
 public:
  ReadyPDU() : BasePDU(kCmdReady) {}

  bool encode(Bytes& buffer) override {
    BasePDU::encode(buffer);
    return encodeFinish(buffer);
  }
};

}  // namespace ql
