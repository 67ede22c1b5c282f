#include "subscription/FeeQueryReply.h"

#include "foundation/Validators.h"

namespace ql {

std::optional<std::string> FeeQueryReply::failureText(const std::optional<Json>& reply,
                                                      const std::string& fallback) {
  if (!reply || !reply->is_object()) return fallback;
  // The client's own answer when there is no network carries "error" and no "success".
  if (reply->contains("error") && !reply->contains("success")) return std::nullopt;
  auto message = reply->find("message");
  if (message != reply->end() && message->is_string() &&
      Validators::isNotEmpty(message->get<std::string>())) {
    return message->get<std::string>();
  }
  return fallback;
}

}  // namespace ql
