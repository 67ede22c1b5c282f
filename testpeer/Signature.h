#pragma once
// The server's side of the request signature "securyKey" and the MD5 digest it is built on,
// written independently of the client's signing code so that the two check each other.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ql::peer {

// Ordered name-value pairs, decoded, as they stood on the wire.
using Params = std::vector<std::pair<std::string, std::string>>;

// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// True when `a` sorts before `b` by their UTF-16 code units (case-sensitive, no locale).
bool lessUtf16(std::string_view a, std::string_view b);

// The signature over `params` ("securyKey" itself left out): the pairs sorted by key, each written
// "key=value&", the last "&" dropped, `appendValue` appended, then MD5. A key present twice counts
// once, with its first value.
std::string signatureOf(const Params& params, std::string_view appendValue);

// The usual case: the value of "accountId" is appended.
std::string signatureOf(const Params& params);

}  // namespace ql::peer
