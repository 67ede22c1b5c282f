#pragma once
// Asks the server to dial back: it rings the user's phone and then the contact's. Used by the
// contacts screen and the plain address list.
#include <string>

#include "foundation/BaseTask.h"

namespace ql {

class VoiceCallTask : public BaseTask {
 public:
  // Posts {"toUserId": userId} with the base parameters and the signature.
  void call(const std::string& toUserId, SuccessCallback success, FailCallback fail);
  std::string returnSubUrl() const override { return "/lb/lbClickDial.htm"; }
  // Succeeds exactly when "success" is "1"; the message is the reply's "message".
  std::optional<TaskResult> onResult(const Json& reply) override;
};

}  // namespace ql
