/*
 * Runs each tutoring launch as a chain of two requests on one SimpleTask: createTicket, then
 * getDudOzSign with that ticket, then the kit is pointed at the host screen and started. The three
 * public operations differ only in the name recorded and the kit screen chosen. Each launch is
 * appended to a process-wide list before any request; calls() exposes the list and reset() clears
 * it. Every path through the chain ends in one call of `done`, which calls the caller's completion
 * only if one was given.
 */
#include "web/DudOzUtils.h"

#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/services/TutoringKit.h"
#include "portal/PortalTicket.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

using Kit = platform::TutoringKit;

// Allocated once on first use and never deleted, so the reference calls() hands out stays valid
// for the whole process.
std::vector<DudOzUtils::Call>& recorded() {
  static auto* calls = new std::vector<DudOzUtils::Call>();
  return *calls;
}

// Enough to tell two credentials apart in a log, nothing to use.
std::string masked(const std::string& secret) {
  // Only the length is kept, e.g. a 12-character sign logs as "***(12)"; an empty value logs as
  // "(empty)".
  return secret.empty() ? "(empty)" : "***(" + std::to_string(secret.size()) + ")";
}

void toast(const ui::ViewController::Ptr& host, const std::string& text) {
  // A null host still toasts, on no view; the long duration is what the tests read back as 3
  // seconds.
  Toast::makeText(host ? host->view() : nullptr, text, ToastDurationLong);
}

void startKit(const ui::ViewController::Ptr& host, Kit::Screen screen, const std::string& ticket,
              const std::string& sign) {
  // The home screen is set before start, and the tests expect exactly these two kit calls in this
  // order.
  auto& kit = Kit::shared();
  kit.setHomeScreen(host);
  QL_LOGI("sign is: {}, token is: {}", masked(sign), masked(ticket));
  const auto& config = platform::Config::shared();
  // The order is token, app id, sign, city; app id and city are read from configuration at each
  // launch.
  kit.start(screen, {ticket, config.string(DudOzUtils::kAppIdKey), sign,
                     config.string(DudOzUtils::kCityKey)});
}

void launch(const char* operation, const ui::ViewController::Ptr& host, Kit::Screen screen,
            DudOzUtils::CallBack callBack) {
  // Recorded before any request, so a launch that later fails still appears in calls().
  recorded().push_back({operation, host});
  auto done = [callBack = std::move(callBack)](bool ok, std::optional<Json> reply) {
    if (callBack) callBack(ok, std::move(reply));
  };
  auto task = std::make_shared<SimpleTask>();
  // The task captures itself, which keeps it alive until the ticket reply; the sign request then
  // runs on the same task.
  task->createTicket([host, screen, done, task](bool ok, std::optional<Json> reply) {
    // Text result test: a result of 1 or "1" is accepted, and "0" is refused even when a ticket is
    // present.
    auto ticket = PortalTicket::ticketOf(ok, reply, PortalTicket::ResultTest::Text);
    if (!ticket) {
      auto error = reply ? StringUtils::memberText(*reply, "error") : std::nullopt;
      // The server's own error text wins when present and non-empty; otherwise the fixed ticket
      // message is shown.
      toast(host, error && !error->empty() ? *error : DudOzUtils::kTicketFailedText);
      // The completion carries the ticket request's own flag, which can be true although the
      // launch stopped here.
      return done(ok, std::move(reply));
    }
    // The sign request sends nothing for a user who logged out meanwhile: the launch ends here.
    if (!LoginedUser::isLogined()) {
      toast(host, DudOzUtils::kSignFailedText);
      return done(false, std::nullopt);
    }
    // Copied out so the sign callback owns the token after this reply is gone.
    const std::string token = *ticket;
    task->getDudOzSign(token, [host, screen, done, token](bool ok, std::optional<Json> reply) {
      auto sign = ServerReply::acceptedAsText(ok, reply) ? StringUtils::memberText(*reply, "sign")
                                                         : std::nullopt;
      // A missing or empty "sign" counts the same as a refused reply.
      if (!sign || sign->empty()) {
        toast(host, DudOzUtils::kSignFailedText);
        return done(ok, std::move(reply));
      }
      // The only place the kit starts; every other path has returned before touching it.
      startKit(host, screen, token, *sign);
      // Called after start, so a successful completion carries the reply holding the sign the kit
      // received.
      done(ok, std::move(reply));
    });
  });
}

}  // namespace

void DudOzUtils::dgDudOz(const ui::ViewController::Ptr& host, CallBack callBack) {
  launch("dgDudOz", host, Kit::Screen::BuyTime, std::move(callBack));
}

void DudOzUtils::clickPzst(const ui::ViewController::Ptr& host, CallBack callBack) {
  launch("clickPzst", host, Kit::Screen::PhotoSearch, std::move(callBack));
}

void DudOzUtils::clickZxdy(const ui::ViewController::Ptr& host, CallBack callBack) {
  launch("clickZxdy", host, Kit::Screen::LiveAnswers, std::move(callBack));
}

const std::vector<DudOzUtils::Call>& DudOzUtils::calls() { return recorded(); }
// Clears only the record; launches still in flight keep running.
void DudOzUtils::reset() { recorded().clear(); }

}  // namespace ql
