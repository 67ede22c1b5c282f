#pragma once
// How the timetable and attendance screens talk to the application server: the pairs in the
// order the server expects, signed with "securyKey" last (a checksum the server recomputes, not an
// authentication: it proves nothing about who sends), each value encoded on its own, posted with
// an empty body or with the same pairs as a form body. No request goes out without a current user
// whose account id is not blank.
#include <optional>
#include <string>

#include "foundation/HttpRequest.h"
#include "foundation/TavuApiHttpUrlString.h"

namespace ql {

class TimetableRequest {
 public:
  using Pairs = TavuApiHttpUrlString::QueryPairs;

  // The current user's account id; none without a record or with a blank id.
  static std::optional<std::string> accountId();
  // The pairs followed by "platformType", "deviceNumber" (the keychain's device id) and
  // "appVersion", from the configuration.
  static Pairs withClientInfo(Pairs pairs);
  // POST to `path` with the signed query; with `formBody` the pairs (unsigned) also travel as the
  // form body, else the body is empty.
  static void post(const std::string& path, const Pairs& pairs, bool formBody,
                   HttpRequest::Completion done);
};

}  // namespace ql
