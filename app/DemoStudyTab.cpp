// The demo's study-tab step: a parent of the demo school opens the "学习" tab and sees the peer's
// partners in titled sections of cards, taps a page partner (the browser opens it with a one-time
// ticket, masked here, and reports the partner's use) and an installed native partner (the URL
// opener receives its scheme with the ticket, masked here).
#include <chrono>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "foundation/BrowserScreen.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/LogMask.h"
#include "platform/services/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "portal/ColumnTask.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Peer.h"
#include "web/StudyViewController.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);
constexpr const char* kUsage = "/extend/addExCpUsage.htm";
constexpr const char* kPagePartner = "cp11";
constexpr const char* kNativePartner = "cp13";
constexpr const char* kNativeScheme = "qlreading";

bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "study tab", what); }

bool settled() { return platform::HttpTransport::shared().inFlight() == 0; }

// The card carrying a partner id, searched through the holders of the scroll area.
ui::View::Ptr cardOf(const StudyViewController& tab, const std::string& columnId) {
  for (const auto& holder : tab.containerView()->subviews()) {
    for (const auto& v : holder->subviews()) {
      if (v->accessibilityValue == columnId) return v;
    }
  }
  return nullptr;
}

void printTab(std::ostream& out, const StudyViewController& tab) {
  out << "\n== 学习 (study tab) ==\n";
  for (const auto& type : tab.appTypeList()) {
    out << "section " << type << ":";
    auto it = tab.appType2AppList().find(type);
    if (it != tab.appType2AppList().end()) {
      for (const auto& item : it->second) {
        out << " " << item.source.value_or("-") << " [" << item.title.value_or("") << "]";
      }
    }
    out << "\n";
  }
}

// The ticket after the scheme is the opener's secret: only the scheme is shown.
std::string masked(const std::string& url, const std::string& scheme) {
  return url.rfind(scheme, 0) == 0 ? scheme + "***" : url;
}

bool run(peer::Peer& service, std::ostream& out) {
  if (!logInDemoAccount(service, peer::kWangParentId, "study tab", out)) return false;
  auto nav = AppDelegate::getNavController();
  if (!nav) return fail(out, "no navigation stack");
  const auto start = nav->topViewController();
  auto frame = MainControllerV2::sharedMainController();
  if (nav->topViewController() != frame) nav->push(frame, false);
  // A login builds the tabs again, with a new study screen for this user.
  frame->initTabBarItems();
  auto& http = service.http();
  const size_t lists = http.requestCount(ColumnTask::kPartnerListPath);
  ui::driver::tapTab(frame, 1);
  auto tab = std::dynamic_pointer_cast<StudyViewController>(frame->viewControllers()[1]);
  if (!tab) return fail(out, "the second tab is no study screen");
  if (!waitFor(
          [&] {
            return http.requestCount(ColumnTask::kPartnerListPath) >= lists + 2 && settled() &&
                   cardOf(*tab, kPagePartner);
          },
          kStepLimit)) {
    return fail(out, "the partner cards did not appear");
  }
  printTab(out, *tab);

  const size_t uses = http.requestCount(kUsage);
  if (!ui::driver::tap(cardOf(*tab, kPagePartner))) return fail(out, "the page card takes no tap");
  std::shared_ptr<BrowserScreen> browser;
  if (!waitFor(
          [&] {
            browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
            return browser && settled() && http.requestCount(kUsage) > uses;
          },
          kStepLimit)) {
    return fail(out, "the partner page did not open");
  }
  out << "browser: " << platform::LogMask::url(browser->url) << "\n"
      << "title: " << browser->title() << ", partner " << browser->cpId.value_or("-") << ", page "
      << browser->appPage.value_or("-") << "\n";
  const auto usage = http.lastRequest(kUsage);
  out << "usage record: partner " << usage->param("cpId").value_or("-") << "\n";
  nav->popTo(frame, false);

  // The URL opener stands in for the phone: it records what it is asked to open.
  auto opener = std::make_shared<platform::RecordingApplication>();
  platform::Application::setShared(opener);  // takes over the installed schemes
  opener->installScheme(kNativeScheme);
  bool opened =
      ui::driver::tap(cardOf(*tab, kNativePartner)) && waitFor(
                                                           [&] {
                                                             for (const auto& c : opener->calls()) {
                                                               if (c.operation == "openURL")
                                                                 return settled();
                                                             }
                                                             return false;
                                                           },
                                                           kStepLimit);
  if (opened) {
    for (const auto& c : opener->calls()) {
      if (c.operation == "openURL") {
        out << "url opener: " << masked(c.url, std::string(kNativeScheme) + "://") << "\n";
      }
    }
  }
  platform::Application::setShared(nullptr);
  if (!opened) return fail(out, "the native partner was not opened");
  nav->popTo(start, false);
  return true;
}

}  // namespace

int demoStudyTab(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
