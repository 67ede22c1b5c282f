/*
 * Reads the partner constants from the configuration and provides static partner helpers: a login
 * lookup, a login push, an install-link check that lets only https targets reach the system
 * opener, and a browser push with the reading-evaluation engine attached. The install check chains
 * the local helpers in order: lowercase, prefix test, percent-decoding of a manifest address, then
 * the https host test. No state is kept between calls.
 */
#include "web/PartnerLinks.h"

#include "account/LoginViewController.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/services/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/ReadingEvaluation.h"
#include "store/LoginedUser.h"
#include "web/BrowserControllerV2.h"

namespace ql {
namespace {

// Matched case-sensitively against the front of the link, url= included, so a manifest link whose
// url is not the first parameter is rejected.
constexpr std::string_view kManifestLink = "itms-services://?action=download-manifest&url=";

// compare clamps a count past the end to the text, so a text shorter than the prefix compares
// unequal and gives false.
bool startsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string lowered(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An absolute https address with a host.
bool isHttps(const std::string& address) {
  const std::string lower = lowered(address);
  return startsWith(lower, "https://") && lower.size() > 8 && lower[8] != '/';
}

// Decodes only well-formed %XY triples; a stray or truncated percent sign, as in a trailing %4, is
// copied unchanged. Decoding runs once, so %2541 becomes %41, not A.
std::string percentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // Two checked hex digits guarantee stoi succeeds and the value stays within 0 to 255.
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string PartnerConstants::secondPartnerSchemeWord() const {
  const auto sep = secondPartnerSchemeUrl.find("://");
  return sep == std::string::npos ? secondPartnerSchemeUrl : secondPartnerSchemeUrl.substr(0, sep);
}

PartnerConstants PartnerConstants::load() {
  const auto& config = platform::Config::shared();
  // A missing key becomes an empty object, and a non-object entry is tolerated by the is_object
  // checks below, so every text field then comes out empty.
  const Json entry = config.value("partnerConstants").value_or(Json::object());
  auto field = [&entry](const char* key) {
    return entry.is_object() ? StringUtils::memberText(entry, key).value_or("") : std::string();
  };
  PartnerConstants c;
  c.audioBookTitle = field("audioBookTitle");
  c.audioBookSchemeWord = field("audioBookSchemeWord");
  c.audioBookSchemeUrl = field("audioBookSchemeUrl");
  c.audioBookInstallUrl = field("audioBookInstallUrl");
  c.secondPartnerSchemeUrl = field("secondPartnerSchemeUrl");
  c.readingEvaluationName = field("readingEvaluationName");
  c.tutoringAppLink = field("tutoringAppLink");
  // Joined by plain concatenation with no separator added; with no configured path the page is the
  // portal base alone.
  c.classroomPage = config.string(platform::Config::kPortal) + field("classroomPath");
  c.classroomTitle = field("classroomTitle");
  c.classroomBanner = field("classroomBanner");
  c.brandPrefix = field("brandPrefix");
  if (entry.is_object()) {
    // Non-string items are skipped rather than failing the load, and the order of the rest is
    // kept.
    for (const auto& page : entry.value("defaultRowPages", Json::array())) {
      if (page.is_string()) c.defaultRowPages.push_back(page.get<std::string>());
    }
  }
  return c;
}

std::shared_ptr<LoginedUser> PartnerLinks::usableLogin() {
  // A visitor gets null without the stored record being asked for.
  if (!LoginedUser::isLogined()) return nullptr;
  return LoginedUser::getLoginedUser();
}

void PartnerLinks::pushLogin(const std::shared_ptr<ui::NavigationController>& nav) {
  if (nav) nav->push(std::make_shared<LoginViewController>(), true);
}

bool PartnerLinks::isSafeInstallLink(const std::string& link) {
  if (isHttps(link)) return true;
  if (!startsWith(link, kManifestLink)) return false;
  std::string address = link.substr(kManifestLink.size());
  if (const auto amp = address.find('&'); amp != std::string::npos) address.resize(amp);
  return isHttps(percentDecoded(address));
}

bool PartnerLinks::openInstallLink(const std::string& link) {
  if (!isSafeInstallLink(link)) {
    // Only the text before the first colon is logged, keeping addresses and queries out of the
    // log; a link without a colon is logged whole.
    QL_LOGI("install link dropped: not https ({})", link.substr(0, link.find(':')));
    return false;
  }
  return platform::Application::shared().openURL(link);
}

void PartnerLinks::openReadingEvaluationPage(const std::shared_ptr<ui::NavigationController>& nav,
                                             const std::string& url) {
  // A null stack pushes nothing and creates no browser.
  if (!nav) return;
  auto browser = std::make_shared<BrowserControllerV2>();
  browser->url = url;
  // Attached in the load callback because the web view does not exist when the browser is made;
  // keepAlive ties the engine to the browser's lifetime.
  browser->onViewLoaded([](BrowserControllerV2& b) {
    if (auto view = b.webView()) b.keepAlive(ui::ReadingEvaluationEngine::attach(*view));
  });
  nav->push(browser, true);
}

std::string PartnerLinks::componentEncoded(const std::string& text) {
  return platform::percentEncode(text);
}

}  // namespace ql
