#pragma once
// Percent-decoding and splitting of query strings and form bodies, kept in wire order.
#include <string>
#include <string_view>

#include "testpeer/Signature.h"

namespace ql::peer {

// "%41" -> "A"; with `plusIsSpace`, "+" -> " " (form encoding). A malformed escape stays as is.
std::string percentDecode(std::string_view text, bool plusIsSpace = true);

// RFC 3986 unreserved characters kept, everything else escaped as %XX.
std::string percentEncode(std::string_view text);

// "a=1&b=%20" -> {("a","1"), ("b"," ")}; a pair without "=" has an empty value; empty pairs
// skipped.
Params parseForm(std::string_view text);

// The reverse: each name and value percent-encoded, pairs joined by "&".
std::string encodeForm(const Params& params);

}  // namespace ql::peer
