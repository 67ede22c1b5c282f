// The introduction page's try button: the product's page without a login, the page with a
// one-time portal ticket, the education cloud's product jump, and the audiobook partner's app.
//
// The product jump names its user without a signature: the education cloud must verify the
// "extend" assertion, which only the application server issues, before it trusts the id.
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/services/Application.h"
#include "portal/PortalTicket.h"
#include "store/LoginedUser.h"
#include "web/PartnerLinks.h"
#include "web/ThirdPartIntroView.h"

namespace ql {
namespace {

bool isPage(const std::string& address) {
  return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

// Shows the reply's text under `key` when it is present and non-empty, else the generic
// load-failure text, in both cases for the short duration.
void failed(const std::optional<Json>& reply, const char* key) {
  std::string text = PartnerLinks::kLoadFailedText;
  if (reply && reply->is_object()) {
    if (auto m = StringUtils::memberText(*reply, key); m && !m->empty()) text = *m;
  }
  Toast::makeText(text, ToastDurationShort);
}

}  // namespace

// The browser's title is the product name taken from configuration.
void ThirdPartIntroView::openPage(const std::string& address) {
  TavuAppUtils::pushBrowserController(navigationController(), address, title1);
}

// Without a usable login the public page or the login screen opens instead; isLoading then blocks
// further taps until the running request answers and clears it.
void ThirdPartIntroView::btnClick(ui::Control*) {
  auto user = PartnerLinks::usableLogin();
  if (!user) return appClick4LoginOut();
  if (isLoading) return;
  isLoading = true;
  // The two product-jump ids take the education cloud route, and every other id requests a portal
  // ticket.
  if (isApp106009() || isApp106008()) return clickQilx();
  std::weak_ptr<ThirdPartIntroView> weak = self<ThirdPartIntroView>();
  PortalTicket::requestTicketReply(
      *user, [weak](std::optional<std::string> t, const std::optional<Json>& reply) {
        auto page = weak.lock();
        if (!page) return;
        page->isLoading = false;
        if (!t) return failed(reply, "message");
        // The audiobook id opens the partner app's scheme with the ticket and ";1" appended
        // instead of a browser page.
        if (page->appId == kAudioBookId) {
          platform::Application::shared().openURL(PartnerConstants::load().audioBookSchemeUrl + *t +
                                                  ";1");
          return;
        }
        // Other products open their configured login page with the ticket appended.
        page->openPage(PortalTicket::appendTicket(page->introField("loginPage"), *t));
      });
}

void ThirdPartIntroView::appClick4LoginOut() {
  // Each public address gets a trailing "?" before escaping; ids other than these four do nothing
  // here.
  if (isApp106000()) return openPage(StringUtils::escapeAddress(introField("welcomePage") + "?"));
  if (isApp106003()) return openPage(StringUtils::escapeAddress(introField("loginPage") + "?"));
  // The product jump needs a login: the login screen, not an empty page.
  if (isApp106008() || isApp106009()) PartnerLinks::pushLogin(navigationController());
}

void ThirdPartIntroView::clickQilx() {
  auto user = LoginedUser::getLoginedUser();
  // Students are identified by userId and everyone else by qilxId; an empty id of the chosen kind
  // ends with a toast before any request.
  const bool student = user && user->isStudent();
  const std::string id = user ? (student ? user->userId : user->qilxId).value_or("") : "";
  if (id.empty()) {
    Toast::makeText(kNoEducationIdText, ToastDurationShort);
    isLoading = false;
    return;
  }
  // Teachers send role 1, parents 3, and everyone else, students included, 2.
  const std::string role = user->isTeacher() ? "1" : user->isParent() ? "3" : "2";
  // The extend assertion comes from a signed URL that carries only the accountId.
  const std::string url =
      TavuApiHttpUrlString::signedUrl(kExtendPath, {{"accountId", user->accountId.value_or("")}});
  std::weak_ptr<ThirdPartIntroView> weak = self<ThirdPartIntroView>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [weak, id, role](bool ok, std::optional<Json> reply) {
        auto page = weak.lock();
        if (!page) return;
        auto extend = ServerReply::accepted(ok, reply) ? StringUtils::memberText(*reply, "extend")
                                                       : std::nullopt;
        if (!extend || extend->empty()) {
          page->isLoading = false;
          return failed(reply, "message");
        }
        page->productJump(*extend, id, role);
      });
}

void ThirdPartIntroView::productJump(const std::string& extend, const std::string& id,
                                     const std::string& role) {
  const auto& config = platform::Config::shared();
  const Json region = config.value("provinceRegionCode").value_or(Json());
  // The form keys go out in this order; productId is "1" for 106008 and "2" for 106009.
  Json form = {{"id", id},
               {"role", role},
               {"qmrCode", StringUtils::toString(region)},
               {"productId", isApp106008() ? "1" : "2"},
               {"extend", extend}};
  std::weak_ptr<ThirdPartIntroView> weak = self<ThirdPartIntroView>();
  HttpRequest::sharedHttpRequest().post(
      config.string("educationProductJumpUrl"), form, [weak](bool ok, std::optional<Json> reply) {
        auto page = weak.lock();
        if (!page) return;
        // A transport failure or non-object reply shows the generic text; a ret that is
        // non-numeric or non-zero shows the reply's msg when present.
        if (!ok || !reply || !reply->is_object()) return failed(std::nullopt, "msg");
        const Json ret = reply->value("ret", Json());
        if (!ret.is_number() || ret.get<double>() != 0) return failed(reply, "msg");
        std::string url;
        if (auto body = reply->find("body"); body != reply->end() && body->is_object()) {
          url = StringUtils::memberText(*body, "url").value_or("");
        }
        // Only an http or https url from the reply's body is opened, after escaping.
        if (!isPage(url)) return failed(std::nullopt, "msg");
        page->openPage(StringUtils::escapeAddress(url));
      });
  // The flag clears as soon as the jump leaves; its reply opens the page or tells the failure.
  isLoading = false;
}

void ThirdPartIntroView::audioBookClick() {
  const PartnerConstants partners = PartnerConstants::load();
  auto& app = platform::Application::shared();
  // Without the scheme the install link opens; with a login the page switches its appId to the
  // audiobook id and takes the ticket path; otherwise the app opens without a ticket.
  if (!app.canOpenURL(partners.audioBookSchemeUrl)) {
    PartnerLinks::openInstallLink(partners.audioBookInstallUrl);
    return;
  }
  if (PartnerLinks::usableLogin()) {
    appId = kAudioBookId;
    return btnClick(nullptr);
  }
  app.openURL(partners.audioBookSchemeUrl);
}

}  // namespace ql
