/*
 * Builds query strings and signed request parameters for the application server.
 * `createParamsPOST` completes a parameter object with platform, device and version fields and
 * signs it. `createHttpUrlGET` turns that completed object into a link through `pairsOf` and
 * `queryString`. `signedUrl` and `signedBody` sign hand-built pairs or bodies directly; when
 * signing fails they send an empty "securyKey" instead of failing.
 */
#include "foundation/TavuApiHttpUrlString.h"

#include <algorithm>

#include "foundation/KeyUtils.h"
#include "foundation/SecurityUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "platform/config/Config.h"

namespace ql {

std::optional<Json> TavuApiHttpUrlString::createParamsPOST(const Json& params) {
  if (!params.is_object()) return std::nullopt;
  auto& config = platform::Config::shared();
  Json out = params;
  // Any incoming "securyKey" is dropped, so it is neither signed over nor kept.
  out.erase("securyKey");
  out["platformType"] = config.string("platformType", "5");
  out["deviceNumber"] = KeyUtils::setKeyChainValue();
  out["appVersion"] = config.string(platform::Config::kAppVersion, "3.1.2");
  auto signature = SecurityUtils::createSecureKey(out);
  // A failed signature makes the whole request fail here, unlike `signedUrl` and `signedBody`.
  if (!signature) return std::nullopt;
  out["securyKey"] = *signature;
  return out;
}

std::string TavuApiHttpUrlString::queryString(const QueryPairs& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    // "&" goes only between pairs, so no pairs give an empty string.
    if (!out.empty()) out += '&';
    out += StringUtils::urlEncode(key);
    out += '=';
    out += StringUtils::urlEncode(value);
  }
  return out;
}

std::string TavuApiHttpUrlString::urlWithQuery(const std::string& url, const QueryPairs& pairs) {
  if (pairs.empty()) return url;
  return url + "?" + queryString(pairs);
}

TavuApiHttpUrlString::QueryPairs TavuApiHttpUrlString::pairsOf(const Json& params) {
  QueryPairs out;
  // A non-object gives no pairs.
  if (!params.is_object()) return out;
  for (const auto& item : params.items()) {
    out.emplace_back(item.key(), StringUtils::toString(item.value()));
  }
  return out;
}

std::optional<std::string> TavuApiHttpUrlString::createHttpUrlGET(const std::string& path,
                                                                  const Json& params) {
  auto completed = createParamsPOST(params);
  // A non-object or unsignable `params` gives no link.
  if (!completed) return std::nullopt;
  // This link keeps its trailing "&", as the service has always received it.
  return TavuAppUtils::getApiUrl(path) + "?" + queryString(pairsOf(*completed)) + "&";
}

std::string TavuApiHttpUrlString::signedUrl(const std::string& url, QueryPairs pairs) {
  const size_t end = pairs.size();
  return signedUrl(url, std::move(pairs), end);
}

std::string TavuApiHttpUrlString::signedUrl(const std::string& url, QueryPairs pairs,
                                            size_t keyPosition) {
  Json signedOver = Json::object();
  // The signature is taken over an object built from the pairs. A repeated key is therefore signed
  // with its last value only, while every copy is still sent.
  for (const auto& [k, v] : pairs) signedOver[k] = v;
  // A position past the end is clamped to the end. With pairs a, b, c and position 1, the query is
  // a, securyKey, b, c.
  const auto at = pairs.begin() + static_cast<std::ptrdiff_t>(std::min(keyPosition, pairs.size()));
  pairs.emplace(at, "securyKey", SecurityUtils::createSecureKey(signedOver).value_or(""));
  return urlWithQuery(url, pairs);
}

Json TavuApiHttpUrlString::signedBody(Json params) {
  params["securyKey"] = SecurityUtils::createSecureKey(params).value_or("");
  return params;
}

}  // namespace ql
