#pragma once
// How the login replies' members become record texts, shared by the logins and the
// re-validation so both read a reply the same way.
#include <string>

#include "foundation/StringUtils.h"
#include "platform/Json.h"

namespace ql::login_reply {

// "true" when the member's text form is "true" or "1", else "false" (a missing member included).
inline std::string flagOf(const Json& object, const char* key) {
  auto it = object.find(key);
  return StringUtils::toStringTureOrFalse(it == object.end() ? Json() : *it);
}

// The member's integer value written back as decimal text; "0" when missing or not a number.
inline std::string integerTextOf(const Json& object, const char* key) {
  auto it = object.find(key);
  return std::to_string(it == object.end() ? 0 : StringUtils::toInteger(*it));
}

}  // namespace ql::login_reply
