#pragma once
// The invitation SMS of a teacher to parents who do not use the client yet. Recipients travel
// only as account ids; the server fills in their numbers. "phoneStrs" repeats a placeholder
// number (configuration "invitePlaceholderPhone") once per id because the server's form wants
// the field: the server must never text those numbers.
#include <string>
#include <vector>

#include "foundation/HttpRequest.h"

namespace ql {

class SendSmsTask {
 public:
  // Sends nothing and never calls back without a user, without ids or with a blank content.
  // The callback is the HTTP completion.
  static void sendSms(const std::vector<std::string>& ids, const std::string& content,
                      HttpRequest::Completion callback);
  static std::string placeholderPhone();

  static constexpr const char* kPath = "/android/inviteLbOpenSendSms.htm";
  static constexpr const char* kDefaultPlaceholderPhone = "13888888888";
};

}  // namespace ql
