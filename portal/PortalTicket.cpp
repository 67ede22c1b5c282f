/*
 * Requests the portal's one-time ticket, reads the reply, appends the ticket to page addresses and
 * decides which pages may receive it. Both requests post through the shared HttpRequest and pass
 * the reply to ticketOf; they differ in form, signing and how "result" is tested. Page checks use
 * originOf to parse an address into scheme, lowercase host and port, then compare it field by
 * field with origins reread from configuration on every call.
 */
#include "portal/PortalTicket.h"

#include <algorithm>
#include <cctype>

#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

struct Origin {
  std::string scheme, host;
  int port = 0;
  bool operator==(const Origin&) const = default;
};

std::string lower(std::string s) {
  // The unsigned char cast keeps std::tolower defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Scheme, host and port of an absolute http(s) address; none for anything else. A user part
// ("name@host") is not the host.
std::optional<Origin> originOf(const std::string& address) {
  const auto sep = address.find("://");
  if (sep == std::string::npos) return std::nullopt;
  Origin o;
  o.scheme = lower(address.substr(0, sep));
  if (o.scheme != "http" && o.scheme != "https") return std::nullopt;
  const auto end = address.find_first_of("/?#", sep + 3);
  std::string authority = address.substr(sep + 3, end == std::string::npos ? end : end - sep - 3);
  if (const auto at = authority.rfind('@'); at != std::string::npos) {
    authority = authority.substr(at + 1);
  }
  const auto colon = authority.rfind(':');
  o.port = o.scheme == "https" ? 443 : 80;
  if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    o.port = std::stoi(port);
    authority = authority.substr(0, colon);
  }
  o.host = lower(authority);
  if (o.host.empty()) return std::nullopt;
  return o;
}

std::vector<Origin> configuredOrigins(const std::string& key) {
  std::vector<Origin> out;
  // A missing or non-array value gives no origins, and entries that are not strings or do not
  // parse are skipped silently.
  if (auto list = platform::Config::shared().value(key); list && list->is_array()) {
    for (const auto& entry : *list) {
      if (!entry.is_string()) continue;
      if (auto o = originOf(entry.get<std::string>())) out.push_back(*o);
    }
  }
  return out;
}

std::vector<Origin> trustedOrigins() {
  std::vector<Origin> out = configuredOrigins(PortalTicket::kTrustedOriginsKey);
  const auto& config = platform::Config::shared();
  // The portal's and the application server's own pages are always trusted.
  for (const char* key : {platform::Config::kPortal, platform::Config::kAppServer}) {
    if (auto o = originOf(config.string(key))) out.push_back(*o);
  }
  return out;
}

// Compared as a double, so 1 and 1.0 pass and the string "1" fails.
bool isNumberOne(const Json& value) { return value.is_number() && value.get<double>() == 1.0; }

}  // namespace

void PortalTicket::requestTicket(const LoginedUser& user, Completion completion) {
  requestTicketReply(user, [completion = std::move(completion)](std::optional<std::string> ticket,
                                                                const std::optional<Json>&) {
    if (completion) completion(std::move(ticket));
  });
}

void PortalTicket::requestTicketReply(const LoginedUser& user, ReplyCompletion completion) {
  Json params = Json::object();
  params["accountId"] = user.accountId.value_or("");
  params["userId"] = user.userId.value_or("");
  // The key covers params while they hold only accountId and userId, so it must follow those two
  // assignments; a failed key is sent as an empty string.
  params["securyKey"] = SecurityUtils::createSecureKey(params).value_or("");
  const std::string url =
      platform::Config::shared().string(platform::Config::kPortal) + std::string(kTicketPath) + "?";
  HttpRequest::sharedHttpRequest().post(
      url, params, [completion = std::move(completion)](bool ok, std::optional<Json> reply) {
        auto ticket = ticketOf(ok, reply, ResultTest::Number);
        // Only the absence is logged, never the ticket.
        if (!ticket) QL_LOGI("no portal ticket");
        if (completion) completion(ticket, reply);
      });
}

void PortalTicket::requestUserTicket(const LoginedUser& user, Completion completion) {
  // The user id is the only input and rides in the query; the POST has no body.
  const std::string url = TavuApiHttpUrlString::urlWithQuery(
      platform::Config::shared().string(platform::Config::kPortal) + kTicketPath,
      {{"userId", user.userId.value_or("")}});
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [completion = std::move(completion)](bool ok, std::optional<Json> reply) {
        auto ticket = ticketOf(ok, reply, ResultTest::Text);
        if (!ticket) QL_LOGI("no portal ticket");
        if (completion) completion(std::move(ticket));
      });
}

std::optional<std::string> PortalTicket::ticketOf(bool ok, const std::optional<Json>& reply,
                                                  ResultTest test) {
  // Checks run in order (transport, object reply, result test, non-empty ticket), and the first
  // failure gives none; a missing "result" reads as JSON null.
  if (!ok || !reply || !reply->is_object()) return std::nullopt;
  const Json result = reply->value("result", Json());
  const bool accepted =
      test == ResultTest::Number ? isNumberOne(result) : StringUtils::toString(result) == "1";
  if (!accepted) return std::nullopt;
  auto ticket = StringUtils::memberText(*reply, "ticket");
  if (!ticket || ticket->empty()) return std::nullopt;
  return ticket;
}

std::string PortalTicket::appendTicket(const std::string& address, const std::string& ticket) {
  return withTicket(StringUtils::escapeAddress(address), ticket);
}

std::string PortalTicket::withTicket(const std::string& address, const std::string& ticket) {
  return address + (address.find('?') != std::string::npos ? "&" : "?") +
         "token=" + platform::percentEncode(ticket);
}

bool PortalTicket::isTrustedPage(const std::string& address) {
  auto origin = originOf(address);
  if (!origin) return false;
  const auto trusted = trustedOrigins();
  return std::find(trusted.begin(), trusted.end(), *origin) != trusted.end();
}

bool PortalTicket::isPageOn(const std::string& address, const std::string& originsKey) {
  auto origin = originOf(address);
  if (!origin) return false;
  const auto listed = configuredOrigins(originsKey);
  // Only an empty parsed list falls back, and that includes a list whose entries all fail to
  // parse.
  if (listed.empty()) return isTrustedPage(address);
  return std::find(listed.begin(), listed.end(), *origin) != listed.end();
}

std::string PortalTicket::hostOf(const std::string& address) {
  auto origin = originOf(address);
  return origin ? origin->host : std::string();
}

std::string PortalTicket::examSeasonLoginType(const std::optional<std::string>& address,
                                              const LoginedUser& user) {
  // The path matches anywhere in the address, query included; a missing address gives the empty
  // string.
  if (!address || address->find("/app/zkj.htm") == std::string::npos) return "";
  const auto& flag = user.isVerifyCodeLogin;
  // A missing flag or any other text counts as not logged in by SMS code, giving "1".
  const bool bySmsCode = flag && (*flag == "true" || *flag == "1");
  return std::string("&loginType=") + (bySmsCode ? "2" : "1");
}

}  // namespace ql
