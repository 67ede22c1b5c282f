#pragma once
// The points query of the logged-in user for one year and month. "securyKey" is a checksum the
// server expects over the query, not an authentication. Awarding points is the server's: the
// client offers no request for it. Keeps no state.
#include <string>

#include "foundation/HttpRequest.h"

namespace ql {

class IntegralTask {
 public:
  using Callback = HttpRequest::Completion;
  // With no user record nothing is sent and there is no callback. The month goes as its integer
  // value; the callback is the HTTP client's completion.
  void getIntegral(const std::string& year, const std::string& month, Callback callback);
};

}  // namespace ql
