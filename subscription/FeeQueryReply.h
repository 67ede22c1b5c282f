#pragma once
// What the fee and usage queries show when a reply is refused: the server's "message" when it is
// a text that is not blank, else the query's own fallback; nothing for the HTTP client's
// no-network answer, whose own toast already shows.
#include <optional>
#include <string>

#include "platform/Json.h"

namespace ql {

class FeeQueryReply {
 public:
  static std::optional<std::string> failureText(const std::optional<Json>& reply,
                                                const std::string& fallback);
};

}  // namespace ql
