#pragma once
// Small protocol sends of the manager that expect no answer.
namespace ql {

class MsgClientMng;

class CommonMng {
 public:
  // Tells the server the client is ready (after a successful login); nothing is recorded.
  static bool sendReadyMsg();
  static bool sendReadyMsg(MsgClientMng& through);
};

}  // namespace ql
