#pragma once
// Opening a partner application, shared by the study tab, the older study page and the partner
// row: a native partner by its URL scheme (its install link when it is missing, the audiobook
// partner's trust hint once, a visitor's plain scheme, a logged-in user's one-time ticket), a page
// partner with the ticket appended as "token" (only on a trusted origin), the photo question
// search and the reading-evaluation page. A policy names what the three callers do differently.
// Main loop only.
//
// The native paths hand a one-time ticket to whichever installed app claims the operator's
// configured scheme; the client cannot tell that app apart from another one claiming the same
// scheme, so the portal must bind each ticket to its partner and keep it short-lived.
#include <memory>
#include <optional>
#include <string>

#include "web/PartnerLinks.h"

namespace ql {

namespace ui {
class ViewController;
class AlertViewDelegate;
}  // namespace ui

// The screen a partner is opened from: its busy flag, who counts as logged in there, and the
// screen itself (its navigation stack, the tutoring kit's host, toasts).
class PartnerHost {
 public:
  virtual ~PartnerHost() = default;
  virtual bool partnerBusy() const = 0;
  virtual void setPartnerBusy(bool busy) = 0;
  // The record that counts as logged in (automatic login on), or none for a visitor.
  virtual std::shared_ptr<LoginedUser> partnerLogin() = 0;
  virtual std::shared_ptr<ui::ViewController> partnerScreen() = 0;
};

struct PartnerPolicy {
  // The page tag of usage reports and of pages opened in the browser.
  std::string appPage = "study";
  // The browser gets the partner id and page tag (else the factory's short form).
  bool tagPages = true;
  // The photo question search and the reading-evaluation partner are told apart by name.
  bool nameRules = true;
  bool reportTutoringUse = true;
  // A visitor's page opens without a ticket (else the login screen is pushed).
  bool visitorOpensPage = false;
  // A refused or failed ticket shows the reply's "message", else this text; none: nothing shown.
  std::optional<std::string> failureText;
  // The page opening checks and sets the busy flag itself (else its caller already set it).
  bool guardBusy = true;
  // The audiobook partner's trust hint is chosen by the scheme mark (else by the name), and its
  // button goes on opening the partner (else it only closes the hint).
  bool trustBySchemeMark = false;
  bool trustHintContinues = false;
  // The reading-evaluation page carries the partner id and page tag.
  bool tagReadingPage = true;
  // Told when the hint's button is pressed (when the hint does not go on by itself).
  std::weak_ptr<ui::AlertViewDelegate> trustDelegate;
};

class PartnerOpener {
 public:
  PartnerOpener(std::weak_ptr<PartnerHost> host, PartnerPolicy policy);

  void localAppClick(const std::string& scheme, const std::string& name,
                     const std::string& downloadUrl, const std::optional<std::string>& cpId);
  void viewDetailPage(const std::string& name, const std::string& address, bool isNative,
                      const std::optional<std::string>& cpId);
  // The reading-evaluation page (no ticket) in the modern browser, the engine attached to the
  // live web view; below 8.0 a toast over the host's view.
  void openReadingEvaluation(const std::string& address, const std::optional<std::string>& cpId);

  const PartnerConstants& partners() const { return partners_; }

  static constexpr const char* kPhotoSearchName = "拍照搜题";
  static constexpr const char* kOldSystemText = "此功能支持ios8及以上系统使用";
  static constexpr const char* kTrustHintNew =
      "如果您还未信任此应用的开发者，请进入 【设置】-【通用】-【文件描述】中找到 Velso Digital "
      "Media Co.Ltd .在弹出的提示中选择“信任”";
  static constexpr const char* kTrustHintOld =
      "如果您还未信任此应用的开发者，请先回到桌面打开此应用，并选择“信任”";

 private:
  void openWithTicket(const std::string& name, const std::string& address, bool isNative,
                      const std::optional<std::string>& cpId);
  void openPage(const std::string& name, const std::string& address,
                const std::optional<std::string>& cpId) const;

  void showTrustHint(const std::string& scheme, const std::string& name,
                     const std::optional<std::string>& cpId);

  std::weak_ptr<PartnerHost> host_;
  PartnerPolicy policy_;
  PartnerConstants partners_;
  // The hint's button answer, kept while the hint may show.
  std::shared_ptr<ui::AlertViewDelegate> trustAnswer_;
};

}  // namespace ql
