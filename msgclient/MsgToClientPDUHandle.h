#pragma once
// Every message the server pushes: checks that it is for the logged-in account and new, turns it
// into a chat record (media written under the account's chat folder, kinds the client cannot show
// as a placeholder text), refreshes the group when its member hash differs, applies the class-
// discussion switch, stores the conversation row and the record, and only then acknowledges it,
// announces it and raises the badge or a local notification.
#include <string>

#include "msgclient/BaseHandle.h"

namespace ql {

class MsgToClientPDU;

class MsgToClientPDUHandle : public BaseHandle {
 public:
  void onHandle(BasePDU& pdu) override;

  // The text of the local notification for a record of this kind and content.
  static std::string notificationText(int32_t msgType, const std::string& content);

 private:
  void raiseBadge(const std::string& text2);
};

}  // namespace ql
