#pragma once
// Acknowledgements of sent messages and the large-picture answer: the text/card acknowledgement
// marks the record sent and announces it (opening the greeting page for a spring greeting), the
// video acknowledgement does the same with two keys, and the picture answer stores the picture.
#include "msgclient/BaseHandle.h"

namespace ql {

class MsgFromClientRespPDUHandle : public BaseHandle {
 public:
  void onHandle(BasePDU& pdu) override;
  // The portal's greeting page for the user id and the greeting text, each value encoded.
  static std::string greetingPageUrl(const std::string& userId, const std::string& content);
};

class VideoMsgFormClientRespPDUHandle : public BaseHandle {
 public:
  void onHandle(BasePDU& pdu) override;
};

class ImageRespPDUHandle : public BaseHandle {
 public:
  void onHandle(BasePDU& pdu) override;
};

}  // namespace ql
