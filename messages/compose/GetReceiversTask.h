#pragma once
// Asks the application server to whom the logged-in teacher may write. Each operation posts one
// signed query without a body and hands the HTTP client's answer to the caller unchanged; the
// callers turn it into their own records. It keeps no state; make one per request.
#include "foundation/BaseTask.h"
#include "foundation/HttpRequest.h"

namespace ql {

class GetReceiversTask : public BaseTask {
 public:
  using Callback = HttpRequest::Completion;

  // The classes of a class notice: a school administrator gets the grades with their classes
  // ("/message/getSchoolAdminGradeList.htm"), any other teacher the classes of their duties
  // ("/message/getClassListByTeaType.htm"). Without a logged-in user nothing is sent and the
  // callback gets (false, {"success": "0", "error": "请登录客户端"}) before this returns.
  void getReceivers4Bjtz(Callback callback);

  static constexpr const char* kNoUserText = "请登录客户端";
};

}  // namespace ql
