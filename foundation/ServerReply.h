#pragma once
// How every task and screen reads an application-server reply: accepted when the transport
// succeeded, the reply is an object and the text form of its "success" is "1" (so "1", 1, 1.0 and
// true all count); the user's text is its "message", else the operation's own fallback.
#include <optional>
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

class ServerReply {
 public:
  static bool accepted(bool ok, const std::optional<Json>& reply);
  // The stricter reading of the requests that compare "success" with the text "1" itself: a JSON
  // number 1 or true is refused.
  static bool acceptedAsText(bool ok, const std::optional<Json>& reply);
  // The reading of the requests whose server answers with "error" instead of "success": accepted
  // when the transport succeeded and "error" is the text "0". Nothing else of the reply counts.
  static bool acceptedByError(bool ok, const std::optional<Json>& reply);
  // The reply's "message" as text; none when absent, null or empty.
  static std::optional<std::string> messageOf(const std::optional<Json>& reply);
  // The reply's message, else `fallback`.
  static std::string messageOr(const std::optional<Json>& reply, const std::string& fallback);
};

}  // namespace ql
