/*
 * Turns the component's requests into platform transport requests and their outcomes into
 * ROVAEResponseRes. post and get build "k=v&" pairs with encodePairs, drop the last character and
 * hand the request to send. send sets the timeout and runs resultOf in the transport callback
 * before calling the completion. postStatisticsWithEvents first wraps the batch as a single
 * operArray pair. resultOf accepts only a JSON object or array; get alone reads blank or non-UTF-8
 * bodies as "{}".
 */
#include "statistics/ROVAEHttpConnectionManage.h"

#include "foundation/HttpRequest.h"
#include "foundation/StringUtils.h"
#include "foundation/Utf16.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/loop/MainLoop.h"
#include "statistics/ROVAEArrayToJson.h"
#include "statistics/ROVAEUtils.h"

namespace ql {
namespace {

using platform::HttpResponse;

// The error carries an empty domain, the HTTP status and the body. A non-UTF-8 body is replaced by
// its size, for example "reply is not UTF-8 text (2 bytes)", so undecodable bytes never become log
// text.
ROVAEResponseRes unreadable(const HttpResponse& response) {
  ROVAEError error{"", response.status, response.body};
  if (!Utf16::isValidUtf8(response.body)) {
    error.description =
        "reply is not UTF-8 text (" + std::to_string(response.body.size()) + " bytes)";
  }
  return ROVAEResponseRes::resWithRespObj(std::nullopt, std::move(error));
}

// The transport's outcome as the component's result. `blankIsEmptyObject`: a blank or non-UTF-8
// body reads as "{}" (the query request's rule).
ROVAEResponseRes resultOf(HttpResponse response, bool blankIsEmptyObject) {
  // Transport failures are named by their error kind, with code 0 and the transport's message, so
  // a timeout or a refused connection never reaches body parsing.
  if (!response.transportOk()) {
    return ROVAEResponseRes::resWithRespObj(
        std::nullopt,
        ROVAEError{platform::httpErrorKindName(response.error), 0, response.errorMessage});
  }
  if (blankIsEmptyObject &&
      (!Utf16::isValidUtf8(response.body) || ROVAEUtils::isBlankString(response.body))) {
    response.body = ROVAEHttpConnectionManage::defaultResponseString();
  }
  // For post, an empty body is an error that keeps the HTTP status, 200 in the form test.
  if (response.body.empty() || !Utf16::isValidUtf8(response.body)) return unreadable(response);
  // Parsing does not throw. is_structured rejects bare strings and numbers, so a reply such as
  // "ok" becomes an error whose description is "ok".
  Json parsed = Json::parse(response.body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_structured()) return unreadable(response);
  return ROVAEResponseRes::resWithRespObj(std::move(parsed), std::nullopt);
}

void send(std::string method, std::string url, std::string body, bool blankIsEmptyObject,
          ROVAEHttpConnectionManage::Completion completion) {
  platform::HttpRequestData outgoing;
  outgoing.method = std::move(method);
  outgoing.url = std::move(url);
  outgoing.body = std::move(body);
  outgoing.timeoutSeconds = ROVAEHttpConnectionManage::kTimeoutSeconds;
  // The completion moves into the transport callback, and an empty completion is skipped.
  HttpRequest::transport().send(std::move(outgoing), [completion = std::move(completion),
                                                      blankIsEmptyObject](HttpResponse r) {
    ROVAEResponseRes result = resultOf(std::move(r), blankIsEmptyObject);
    if (completion) completion(std::move(result));
  });
}

}  // namespace

std::string ROVAEHttpConnectionManage::collectorBase() {
  return platform::Config::shared().string(platform::Config::kStatisticsCollector);
}

// Values pass through StringUtils::toString so numbers are sent as text. For example, {"a":1}
// gives "a=1&"; a non-object gives an empty string.
std::string ROVAEHttpConnectionManage::encodePairs(const Json& params) {
  std::string out;
  if (!params.is_object()) return out;
  for (const auto& [k, v] : params.items()) {
    out += platform::percentEncode(k);
    out += '=';
    out += platform::percentEncode(StringUtils::toString(v));
    out += '&';
  }
  return out;
}

void ROVAEHttpConnectionManage::postStatisticsWithEvents(const Json& batch, Completion completion) {
  auto text = ROVAEArrayToJson::rovae_toJSONString(batch);
  if (!text) {
    // Nothing sensible can go out; the caller keeps its events.
    platform::MainLoop::main().post([completion = std::move(completion)] {
      if (completion) {
        completion(ROVAEResponseRes::resWithRespObj(
            std::nullopt, ROVAEError{"", 0, "events cannot be written as JSON"}));
      }
    });
    return;
  }
  Json params = Json::object();
  params["operArray"] = std::move(*text);
  post(collectorBase(), kUploadPath, params, std::move(completion));
}

void ROVAEHttpConnectionManage::post(const std::string& base, const std::string& path,
                                     const Json& params, Completion completion) {
  std::string body = encodePairs(params);
  // Drops the trailing "&"; with no parameters the body stays empty.
  if (!body.empty()) body.pop_back();
  send("POST", base + path, std::move(body), false, std::move(completion));
}

void ROVAEHttpConnectionManage::get(const std::string& address, const Json& params,
                                    Completion completion) {
  // The pairs follow the address directly, so pop_back removes either the last "&" or, without
  // parameters, the address's own last character: "/q?" becomes "/q", and "/q/" also becomes "/q".
  std::string url = address + encodePairs(params);
  if (!url.empty()) url.pop_back();
  send("GET", std::move(url), {}, true, std::move(completion));
}

}  // namespace ql
