#pragma once
// Builders of a signed GET link and of a signed POST parameter set for the application server.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/JsonFwd.h"

namespace ql {

class TavuApiHttpUrlString {
 public:
  // Ordered name-value pairs of a hand-built query, raw (not yet encoded).
  using QueryPairs = std::vector<std::pair<std::string, std::string>>;
  // "k=v&k=v": each key and each value percent-encoded on its own (RFC 3986 unreserved kept), so
  // "&", "=", "#" or a space in a value reach the server as typed. Every hand-built query of the
  // client goes through here; signatures are computed over the raw values before.
  static std::string queryString(const QueryPairs& pairs);
  // `url` + "?" + queryString(pairs); just `url` for no pairs.
  static std::string urlWithQuery(const std::string& url, const QueryPairs& pairs);
  // Signed query: `url` + "?" + the pairs in order with "securyKey" last, the signature computed
  // over the same raw pairs that are sent. The one way to build a signed GET link.
  static std::string signedUrl(const std::string& url, QueryPairs pairs);
  // Signed body: the parameters with "securyKey" added as the last member, signed over every
  // member present. The one way to sign a POST body by hand; members added afterwards stay
  // unsigned.
  static Json signedBody(Json params);
  // The same with "securyKey" written at `keyPosition` among the pairs, for a query whose server
  // wants it there; the signature still covers exactly the given pairs.
  static std::string signedUrl(const std::string& url, QueryPairs pairs, size_t keyPosition);
  // The text forms of an object's members, in its own order.
  static QueryPairs pairsOf(const Json& params);

  // The parameters completed with "platformType", "deviceNumber", "appVersion" and "securyKey"
  // (the signature over the other pairs). None when they cannot be signed (no "accountId").
  static std::optional<Json> createParamsPOST(const Json& params);
  // Base address + path + "?" + "k=v&" per completed pair, in order. Keys and values are
  // percent-encoded one by one (the signature covers the raw values); the text ends with "&".
  static std::optional<std::string> createHttpUrlGET(const std::string& path, const Json& params);
};

}  // namespace ql
