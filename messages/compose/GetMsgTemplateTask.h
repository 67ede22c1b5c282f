#pragma once
// Fetches the logged-in teacher's personal templates of one message kind. The request is a
// signed query over the account id alone, POSTed without a body; the reply goes to the caller
// unchanged. It keeps no state; make one per load.
#include "foundation/BaseTask.h"
#include "foundation/HttpRequest.h"

namespace ql {

class GetMsgTemplateTask : public BaseTask {
 public:
  using Callback = HttpRequest::Completion;

  // `kind`: 1 daily performance (also serves colleague messages), 2 class notice, 3 homework;
  // any other kind asks for the daily-performance list. Without a logged-in user nothing is
  // sent and the callback gets (false, {"success": "0", "error": "请登录客户端"}) once, before
  // this returns.
  void getMsgTemplate4Message(int kind, Callback callback);

  static const char* pathFor(int kind);
};

}  // namespace ql
