#pragma once
// Acknowledgements of sent messages and the large-picture answer: the text/card acknowledgement
// marks the record sent and announces it (opening the greeting page for a spring greeting), the
// video acknowledgement does the same with two keys, and the picture answer stores the picture.
#include "msgclient/BaseHandle.h"

namespace ql {

class MsgFromClientRespPDUHandle : public BaseHandle {
 public:
  void onHandle(BasePDU& pdu) override;
  // A message whose acknowledgement can no longer come is failed, not left sending: its record
  // turns failed (0) and the notice says "success" "0", so the chat shows it with a resend button.
  void onUnanswered() override;
  // The portal's greeting page for the user id and the greeting text, each value encoded.
  static std::string greetingPageUrl(const std::string& userId, const std::string& content);
};

class VideoMsgFormClientRespPDUHandle : public MsgFromClientRespPDUHandle {
 public:
  void onHandle(BasePDU& pdu) override;
};

class ImageRespPDUHandle : public BaseHandle {
 public:
  void onHandle(BasePDU& pdu) override;
};

}  // namespace ql
