#pragma once
// The business-hall order requests: a phone's hall orders and their activation (as the guest
// account, before any login), and the class-charge teacher's pending count, list and decision.
// Every call POSTs a form body to the application server and completes exactly once with the
// HTTP client's answer, or at once with a refusal when its inputs or rights are missing. It keeps
// no state; make one per call.
#include <functional>
#include <optional>
#include <string>

#include "foundation/BaseTask.h"
#include "foundation/HttpRequest.h"

namespace ql {

class HallsOrderTask : public BaseTask {
 public:
  using Callback = HttpRequest::Completion;

  void getAdcOrderInfo(const std::optional<std::string>& phone, Callback callback);
  void addExHallsOrder(const std::optional<std::string>& phone,
                       const std::optional<std::string>& classId,
                       const std::optional<std::string>& studentName,
                       const std::optional<std::string>& serviceId, Callback callback);
  void getUnAuditCount(Callback callback);
  void getHallsOrderList(Callback callback);
  // States other than 1 (agree) and 2 (refuse) are sent as 1.
  void auditOrder(const std::optional<std::string>& orderId, int state, Callback callback);

  static constexpr const char* kNoPhoneText = "请输入手机号码";
  static constexpr const char* kNoStudentNameText = "请输入学生姓名";
  static constexpr const char* kNoClassText = "请选择学生所在班级";
  static constexpr const char* kNoPackageText = "请选择套餐信息";
};

}  // namespace ql
