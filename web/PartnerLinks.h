#pragma once
// What the study pages and the partner introduction page share about outside partners: the
// configured partner constants, the install-link check, the reading-evaluation browser and the
// login test made at each opening. Main loop only.
//
// The native paths hand a one-time ticket, and the tutoring partner's path a login token, to
// whichever installed app claims the configured scheme. The client cannot tell that app apart
// from another one claiming the same scheme: the portal must bind each ticket to its partner and
// keep it short-lived.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ql {

namespace ui {
class NavigationController;
}

class LoginedUser;

struct PartnerConstants {
  std::string audioBookTitle, audioBookSchemeWord, audioBookSchemeUrl, audioBookInstallUrl;
  std::string secondPartnerSchemeUrl;  // a bare scheme URL: the scheme and "://"
  std::string readingEvaluationName, tutoringAppLink;
  std::string classroomPage, classroomTitle, classroomBanner, brandPrefix;
  std::vector<std::string> defaultRowPages;

  // The second partner's scheme word: its scheme URL without "://".
  std::string secondPartnerSchemeWord() const;
  // From the configuration ("partnerConstants"; the classroom page lies under the portal base).
  static PartnerConstants load();
};

class PartnerLinks {
 public:
  // The current record when a user is logged in with automatic login on; read at each use, so
  // a logout or an account switch is seen at once.
  static std::shared_ptr<LoginedUser> usableLogin();
  static void pushLogin(const std::shared_ptr<ui::NavigationController>& nav);

  // An install link the opener may take: an https address, or an enterprise-install link whose
  // manifest address is https.
  static bool isSafeInstallLink(const std::string& link);
  // Hands a safe install link to the opener; anything else is dropped with an INFO line.
  static bool openInstallLink(const std::string& link);

  // A modern browser on `url` with the reading-evaluation engine attached to its web view once
  // that view exists (the engine lives as long as the browser), pushed animated.
  static void openReadingEvaluationPage(const std::shared_ptr<ui::NavigationController>& nav,
                                        const std::string& url);

  // A token as one query component: every character but the RFC 3986 unreserved ones escaped.
  static std::string componentEncoded(const std::string& text);

  static constexpr const char* kLoadFailedText = "加载失败，请重试！";
  static constexpr const char* kManifestPrefix = "itms-services://?action=download-manifest";
};

}  // namespace ql
