#pragma once
// The portal's one-time ticket: requested for the logged-in user (a signed form, or the user id
// alone where the portal page asks only for that) and appended
// to a page address as "token". Tickets go only to trusted pages (the configured origins), and
// they never reach a log line. Main loop only.
#include <functional>
#include <optional>
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

class LoginedUser;

class PortalTicket {
 public:
  // The ticket, or none for every failure (transport, a refused reply, "result" other than the
  // number 1, no "ticket").
  using Completion = std::function<void(std::optional<std::string> ticket)>;

  // The two ways the portal's ticket replies are read. Text: "result" read as text is "1" (the
  // number 1 passes too), for the unsigned request (`SimpleTask::createTicket`). Number: "result"
  // is the JSON number 1 (the text "1" fails), for the signed request.
  enum class ResultTest { Text, Number };
  // The non-empty "ticket" of an accepted reply, else none.
  static std::optional<std::string> ticketOf(bool ok, const std::optional<Json>& reply,
                                             ResultTest test);

  // POSTs "accountId", "userId" and "securyKey" to the portal's "/api/createTicket.htm".
  static void requestTicket(const LoginedUser& user, Completion completion);
  // The same, with the reply as it came: a caller that shows a refusal says the reply's
  // "message" (`ServerReply::messageOr`), else its own text.
  using ReplyCompletion =
      std::function<void(std::optional<std::string> ticket, const std::optional<Json>& reply)>;
  static void requestTicketReply(const LoginedUser& user, ReplyCompletion completion);
  // The activity tab's request: the portal's "/api/createTicket.htm?userId=<userId>", unsigned and
  // with no form fields, as that portal page expects; read with the text test. The user id alone
  // proves nothing: the portal must not hand tickets on it alone, and tickets only go to trusted
  // pages here.
  static void requestUserTicket(const LoginedUser& user, Completion completion);
  // The address with "token" appended after "?" or "&": the ticket encoded as a query value,
  // and in the address only what a link cannot hold (spaces, non-ASCII bytes); an existing
  // escape is never escaped again.
  static std::string appendTicket(const std::string& address, const std::string& ticket);
  // The address unchanged, then "&" (it holds a "?") or "?", "token=" and the encoded ticket.
  static std::string withTicket(const std::string& address, const std::string& ticket);
  // An absolute http(s) address whose scheme, host and port are among "trustedPageOrigins".
  static bool isTrustedPage(const std::string& address);
  // An absolute http(s) address on the origins listed under `originsKey`; while that list is
  // missing or empty, on the trusted page origins.
  static bool isPageOn(const std::string& address, const std::string& originsKey);
  // The host of an address (for log lines), empty when it has none.
  static std::string hostOf(const std::string& address);
  // What the exam-season page ("/app/zkj.htm") needs beside its ticket: "&loginType=2" for a
  // user logged in by SMS code ("true" or "1" in the record), else "&loginType=1"; empty for
  // any other address.
  static std::string examSeasonLoginType(const std::optional<std::string>& address,
                                         const LoginedUser& user);

  static constexpr const char* kTicketPath = "/api/createTicket.htm";
  static constexpr const char* kTrustedOriginsKey = "trustedPageOrigins";
};

}  // namespace ql
