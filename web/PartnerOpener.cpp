/*
 * Routes a partner click to the right opening, using the host screen for login, busy state and
 * navigation, and the policy for what differs between callers. localAppClick handles native
 * partners by scheme: the install link when no app claims it, the one-time trust hint, then either
 * the ticket path through viewDetailPage for a logged-in user or the bare scheme. viewDetailPage
 * takes the busy flag, sends visitors to a page or the login screen, picks out the photo search
 * and reading evaluation by name, and otherwise asks for a ticket. openWithTicket releases the
 * busy flag either at once for an untrusted page or when the ticket reply arrives.
 */
#include "web/PartnerOpener.h"

#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/services/Application.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "portal/ColumnTask.h"
#include "portal/PortalTicket.h"
#include "store/LoginedUser.h"
#include "web/DudOzUtils.h"

namespace ql {
namespace {

bool contains(const std::string& text, const std::string& word) {
  // An empty word never matches, so a partner word left empty by PartnerConstants::load cannot
  // match every address.
  return !word.empty() && text.find(word) != std::string::npos;
}

void reportUse(const std::optional<std::string>& cpId, const std::string& appPage) {
  std::make_shared<ColumnTask>()->addCPClickCount(cpId, appPage, {});
}

}  // namespace

PartnerOpener::PartnerOpener(std::weak_ptr<PartnerHost> host, PartnerPolicy policy)
    : host_(std::move(host)), policy_(std::move(policy)), partners_(PartnerConstants::load()) {}

void PartnerOpener::localAppClick(const std::string& scheme, const std::string& name,
                                  const std::string& downloadUrl,
                                  const std::optional<std::string>& cpId) {
  auto host = host_.lock();
  // The host is held weakly; once the screen is gone the click does nothing.
  if (!host) return;
  auto& app = platform::Application::shared();
  // A scheme no installed app claims goes to the install link, which openInstallLink drops unless
  // it passes the https check.
  if (!app.canOpenURL(scheme)) {
    PartnerLinks::openInstallLink(downloadUrl);
    return;
  }
  auto& settings = platform::Settings::standard();
  // With trustBySchemeMark, any scheme containing the configured audiobook scheme word counts;
  // otherwise the name must equal the audiobook title exactly, and an empty name never counts.
  const bool audioBook = policy_.trustBySchemeMark
                             ? contains(scheme, partners_.audioBookSchemeWord)
                             : !name.empty() && name == partners_.audioBookTitle;
  // The flag is kept under the scheme text itself, for every later run and account.
  if (!settings.boolValue(scheme) && audioBook) {
    // Set before the hint shows, so the hint appears once per scheme even if dismissed; this click
    // then ends at the hint unless the policy's button continues it.
    settings.setBool(scheme, true);
    return showTrustHint(scheme, name, cpId);
  }
  // A logged-in user takes the ticket path with the scheme as the address and the native flag set.
  if (host->partnerLogin()) return viewDetailPage(name, scheme, true, cpId);
  // For the second partner a visitor opens its configured bare scheme URL with the literal text
  // token appended; other schemes open unchanged.
  if (scheme == partners_.secondPartnerSchemeUrl) {
    app.openURL(scheme + "token");
  } else {
    app.openURL(scheme);
  }
}

namespace {

// The hint's only button: goes on with the opening it interrupted.
class TrustAnswer : public ui::AlertViewDelegate {
 public:
  explicit TrustAnswer(std::function<void()> next) : next_(std::move(next)) {}
  // Any button index continues, and a missing continuation is ignored.
  void alertViewClickedButton(ui::AlertView&, int) override {
    if (next_) next_();
  }

 private:
  std::function<void()> next_;
};

}  // namespace

void PartnerOpener::showTrustHint(const std::string& scheme, const std::string& name,
                                  const std::optional<std::string>& cpId) {
  // Systems at 9.0 and above get kTrustHintNew, older ones kTrustHintOld.
  const bool newer = platform::Device::current().systemVersionNumber() >= 9.0;
  // Dropped first so each hint holds at most the answer made for it.
  trustAnswer_.reset();
  if (policy_.trustHintContinues) {
    // The continuation captures this, so the opener must outlive the shown hint; it re-checks the
    // host and the login when pressed, since either may change while the hint is up.
    trustAnswer_ = std::make_shared<TrustAnswer>([this, scheme, name, cpId] {
      auto host = host_.lock();
      if (!host) return;
      if (host->partnerLogin()) return viewDetailPage(name, scheme, true, cpId);
      platform::Application::shared().openURL(scheme);
    });
  }
  // Without a continuation the caller's delegate is used; if that has expired the hint shows with
  // no delegate.
  std::shared_ptr<ui::AlertViewDelegate> answer =
      trustAnswer_ ? trustAnswer_ : policy_.trustDelegate.lock();
  ui::AlertView::make("", newer ? kTrustHintNew : kTrustHintOld, answer, std::string("确定"))
      ->show();
}

void PartnerOpener::viewDetailPage(const std::string& name, const std::string& address,
                                   bool isNative, const std::optional<std::string>& cpId) {
  auto host = host_.lock();
  if (!host) return;
  if (policy_.guardBusy) {
    // A click while an earlier opening is still in flight is ignored.
    if (host->partnerBusy()) return;
    host->setPartnerBusy(true);
  }
  auto user = host->partnerLogin();
  if (!user) {
    // Cleared even without guardBusy, so a flag set by the caller does not stay set on the visitor
    // path.
    host->setPartnerBusy(false);
    if (policy_.visitorOpensPage) {
      TavuAppUtils::pushBrowserController(host->partnerScreen()->navigationController(),
                                          StringUtils::escapeAddress(address), name);
    } else {
      PartnerLinks::pushLogin(host->partnerScreen()->navigationController());
    }
    return;
  }
  // Photo search is matched as a substring of the name and checked before the reading evaluation;
  // both release the busy flag first because neither waits for a reply.
  if (policy_.nameRules && contains(name, kPhotoSearchName)) {
    host->setPartnerBusy(false);
    DudOzUtils::clickPzst(host->partnerScreen(), {});
    if (policy_.reportTutoringUse) reportUse(cpId, policy_.appPage);
    return;
  }
  if (policy_.nameRules && contains(name, partners_.readingEvaluationName)) {
    host->setPartnerBusy(false);
    return openReadingEvaluation(address, cpId);
  }
  openWithTicket(name, address, isNative, cpId);
}

void PartnerOpener::openReadingEvaluation(const std::string& address,
                                          const std::optional<std::string>& cpId) {
  auto host = host_.lock();
  if (!host) return;
  auto screen = host->partnerScreen();
  // Below 8.0 only a toast is shown and no page is pushed.
  if (platform::Device::current().systemVersionNumber() < 8.0) {
    Toast::makeText(screen->view(), kOldSystemText, ToastDurationLong, ToastPositionMiddle);
    return;
  }
  // Both flags must be on for the tagged form.
  if (policy_.tagPages && policy_.tagReadingPage) {
    PartnerLinks::openReadingEvaluationPage(screen->navigationController(), address, cpId,
                                            policy_.appPage);
  } else {
    PartnerLinks::openReadingEvaluationPage(screen->navigationController(), address);
  }
}

void PartnerOpener::openPage(const std::string& name, const std::string& address,
                             const std::optional<std::string>& cpId) const {
  auto host = host_.lock();
  if (!host) return;
  auto nav = host->partnerScreen()->navigationController();
  if (policy_.tagPages) {
    TavuAppUtils::pushBrowserController(nav, address, name, cpId, policy_.appPage);
  } else {
    TavuAppUtils::pushBrowserController(nav, address, name);
  }
}

void PartnerOpener::openWithTicket(const std::string& name, const std::string& address,
                                   bool isNative, const std::optional<std::string>& cpId) {
  auto host = host_.lock();
  // A ticket goes only to a trusted page; a partner page elsewhere opens without one.
  if (!isNative && !PortalTicket::isTrustedPage(address)) {
    host->setPartnerBusy(false);
    QL_LOGI("partner page on another host opens without a ticket: {}",
            PortalTicket::hostOf(address));
    // Escaped here, whereas the ticket path below appends to the raw address.
    return openPage(name, StringUtils::escapeAddress(address), cpId);
  }
  std::weak_ptr<PartnerHost> weak = host;
  // The callback holds a copy of the opener, policy and constants included, so the reply is
  // handled even if this opener is destroyed first.
  PartnerOpener self = *this;
  PortalTicket::requestTicketReply(
      *host->partnerLogin(), [weak, self, name, address, isNative, cpId](
                                 std::optional<std::string> t, const std::optional<Json>& reply) {
        auto host = weak.lock();
        if (!host) return;
        // Cleared before anything else so a failed ticket does not leave the screen locked.
        host->setPartnerBusy(false);
        if (!t) {
          // A refusal whose reply carries a message shows that message; otherwise failureText;
          // with no failureText nothing is shown.
          if (self.policy_.failureText) {
            Toast::makeText(ServerReply::messageOr(reply, *self.policy_.failureText));
          }
          return;
        }
        auto& app = platform::Application::shared();
        const auto& partners = self.partners_;
        if (!isNative) {
          self.openPage(name, PortalTicket::appendTicket(address, *t), cpId);
        } else if (contains(address, partners.audioBookSchemeWord)) {
          // The audiobook scheme gets the ticket plus the fixed suffix ;1; tested first, so an
          // address containing both partner words takes this branch.
          app.openURL(address + *t + ";1");
        } else if (contains(address, partners.secondPartnerSchemeWord())) {
          app.openURL(address + *t);
        } else {
          // Only the remaining native partners are reported as used on this path.
          app.openURL(address + *t);
          reportUse(cpId, self.policy_.appPage);
        }
      });
}

}  // namespace ql
