#pragma once
// What a log line may show of values that come from people or servers: every parameter's name,
// and its value only when the name is on a short list of values that name no person (platform,
// versions, paging, kinds, counts, flags, the server's own ids). Everything else (phone numbers,
// user and person names, typed text, tickets, passwords) reads as the mask. Every log line that
// prints an address, a request, a body or a record masks it here.
#include <string>
#include <string_view>

#include "platform/JsonFwd.h"

namespace ql::platform {

class LogMask {
 public:
  static constexpr std::string_view kMask = "***";

  // Whether a value under this parameter name may be logged as it is.
  static bool isShown(std::string_view name);
  // An address with each query value masked unless its name is shown; the path, the parameter
  // names and the fragment stay. An empty value stays empty: it tells nothing about anyone.
  static std::string url(std::string_view address);
  // A form body ("a=1&b=2") masked like a query.
  static std::string form(std::string_view body);
  // A dictionary or a list with each member's value masked unless its name is shown; nested
  // dictionaries are gone through by their own names, a list's items follow the list's name.
  // Empty texts and nulls stay.
  static Json params(const Json& params);
  // A value of outside text that has no name to judge it by: the mask, or "" when it is empty.
  static std::string text(std::string_view value);
};

}  // namespace ql::platform
