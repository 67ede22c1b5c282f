/*
 * Reads server replies through plain predicates over an optional parsed Json. accepted() compares
 * the text form of "success", and acceptedAsText() adds a string-type check on top of it.
 * acceptedByError() looks only at "error". messageOr() returns the fallback when messageOf() finds
 * no usable message.
 */
#include "foundation/ServerReply.h"

#include "foundation/StringUtils.h"
#include "platform/Json.h"

namespace ql {

bool ServerReply::accepted(bool ok, const std::optional<Json>& reply) {
  if (!ok || !reply || !reply->is_object()) return false;
  auto it = reply->find("success");
  return it != reply->end() && StringUtils::toString(*it) == "1";
}

bool ServerReply::acceptedAsText(bool ok, const std::optional<Json>& reply) {
  if (!accepted(ok, reply)) return false;
  // at() cannot throw here, because accepted() has already found "success" in an object.
  const Json& success = reply->at("success");
  return success.is_string() && success.get<std::string>() == "1";
}

bool ServerReply::acceptedByError(bool ok, const std::optional<Json>& reply) {
  if (!ok || !reply || !reply->is_object()) return false;
  auto it = reply->find("error");
  return it != reply->end() && it->is_string() && it->get<std::string>() == "0";
}

std::optional<std::string> ServerReply::messageOf(const std::optional<Json>& reply) {
  if (!reply || !reply->is_object()) return std::nullopt;
  auto it = reply->find("message");
  if (it == reply->end() || it->is_null()) return std::nullopt;
  std::string m = StringUtils::toString(*it);
  if (m.empty()) return std::nullopt;
  return m;
}

std::string ServerReply::messageOr(const std::optional<Json>& reply, const std::string& fallback) {
  return messageOf(reply).value_or(fallback);
}

}  // namespace ql
