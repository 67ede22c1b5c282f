#pragma once
// The portal's one-time ticket: requested for the logged-in user with a signed form and appended
// to a page address as "token". Tickets go only to trusted pages (the configured origins), and
// they never reach a log line. Main loop only.
#include <functional>
#include <optional>
#include <string>

namespace ql {

class LoginedUser;

class PortalTicket {
 public:
  // The ticket, or none for every failure (transport, a refused reply, "result" other than the
  // number 1, no "ticket").
  using Completion = std::function<void(std::optional<std::string> ticket)>;

  // POSTs "accountId", "userId" and "securyKey" to the portal's "/api/createTicket.htm".
  static void requestTicket(const LoginedUser& user, Completion completion);
  // The address with "token" appended after "?" or "&": the ticket encoded as a query value,
  // and in the address only what a link cannot hold (spaces, non-ASCII bytes); an existing
  // escape is never escaped again.
  static std::string appendTicket(const std::string& address, const std::string& ticket);
  // An absolute http(s) address whose scheme, host and port are among "trustedPageOrigins".
  static bool isTrustedPage(const std::string& address);
  // The host of an address (for log lines), empty when it has none.
  static std::string hostOf(const std::string& address);

  static constexpr const char* kTicketPath = "/api/createTicket.htm";
  static constexpr const char* kTrustedOriginsKey = "trustedPageOrigins";
};

}  // namespace ql
