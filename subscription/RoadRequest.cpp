/*
 * Sends the road's unsigned requests and reads their replies. Each send builds the URL from the
 * path and the query pairs and passes no body to the shared HTTP client. The two POST overloads
 * differ only in whether the completion also receives the failure. `messageOr` accepts a reply's
 * "message" only when the reply is an object and the message is a non-blank string. `failureText`
 * adds one rule on top of it: the offline case shows nothing.
 */
#include "subscription/RoadRequest.h"

#include "foundation/ServerReply.h"
#include "foundation/Validators.h"
#include "platform/Json.h"

namespace ql {

void RoadRequest::post(const std::string& path, const Pairs& pairs, Completion complete) {
  HttpRequest::sharedHttpRequest().post(TavuApiHttpUrlString::urlWithQuery(path, pairs),
                                        std::nullopt, std::move(complete));
}

void RoadRequest::post(const std::string& path, const Pairs& pairs, DetailedCompletion complete) {
  HttpRequest::sharedHttpRequest().post(TavuApiHttpUrlString::urlWithQuery(path, pairs),
                                        std::nullopt, std::move(complete));
}

void RoadRequest::get(const std::string& path, const Pairs& pairs, Completion complete) {
  HttpRequest::sharedHttpRequest().get(TavuApiHttpUrlString::urlWithQuery(path, pairs),
                                       std::nullopt, std::move(complete));
}

bool RoadRequest::accepted(bool ok, const std::optional<Json>& reply) {
  return ServerReply::acceptedAsText(ok, reply);
}

std::string RoadRequest::messageOr(const std::optional<Json>& reply, const std::string& fallback) {
  // For example, a missing reply, an array reply, or {"message": 5} all give the fallback.
  if (!reply || !reply->is_object()) return fallback;
  auto it = reply->find("message");
  if (it == reply->end() || !it->is_string()) return fallback;
  const std::string text = it->get<std::string>();
  return Validators::isEmpty(text) ? fallback : text;
}

std::optional<std::string> RoadRequest::failureText(const Failure& failure,
                                                    const std::optional<Json>& reply,
                                                    const std::string& fallback) {
  // When offline, nothing is returned even if a reply carried a message.
  if (failure && failure->kind == HttpError::Kind::Offline) return std::nullopt;
  return messageOr(reply, fallback);
}

}  // namespace ql
