#pragma once
// Asks the application server to whom the logged-in teacher may write. Each operation posts one
// signed query without a body and hands the HTTP client's answer to the caller unchanged; the
// callers turn it into their own records. It keeps no state; make one per request.
//
// Without a logged-in user no operation sends anything: the callback gets
// (false, {"success": "0", "error": "请登录客户端"}) once, before the operation returns, so a
// screen waiting for the list never waits for ever.
#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseTask.h"
#include "foundation/HttpRequest.h"

namespace ql {

class LoginedUser;

class GetReceiversTask : public BaseTask {
 public:
  using Callback = HttpRequest::Completion;

  // The colleague groups of a colleague message ("/message/getColleagueList.htm").
  void getReceivers4Tsly(Callback callback);
  // The parents by class of a daily-performance remark ("/message/getReceiverList2.htm").
  void getReceivers4Rcbx(Callback callback);
  // The classes of a class notice: a school administrator gets the grades with their classes
  // ("/message/getSchoolAdminGradeList.htm"), any other teacher the classes of their duties
  // ("/message/getClassListByTeaType.htm").
  void getReceivers4Bjtz(Callback callback);
  // The subjects the teacher teaches with their classes, for homework
  // ("/message/getSubjectClassList2.htm").
  void getReceivers4Jtzy(Callback callback);

  static constexpr const char* kNoUserText = "请登录客户端";

  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // POSTs `path` with the pairs the user's record gives, signed over them, "securyKey" last, no
  // body; without a user, the no-user completion above. The templates request shares it.
  static void postForUser(const char* path, Pairs (*pairs)(const LoginedUser&), Callback callback);
};

}  // namespace ql
