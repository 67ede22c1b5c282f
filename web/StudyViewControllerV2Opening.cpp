// Opening a partner from the study page: the row and its try button, a native app (its install
// link, the audiobook partner's trust notice, the ticket), a page with a one-time ticket, the
// photo question search and the reading-evaluation page, and the two hot banners.
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/services/Application.h"
#include "platform/settings/Settings.h"
#include "platform/ui/NavigationController.h"
#include "portal/ColumnTask.h"
#include "portal/PortalTicket.h"
#include "store/LoginedUser.h"
#include "web/DudOzUtils.h"
#include "web/StudyViewControllerV2.h"

namespace ql {
namespace {

// This notice is used on system 9.0 and above; the one below is used on older systems.
constexpr const char* kTrustNoticeNew =
    "如果您还未信任此应用的开发者，请进入 【设置】-【通用】-【文件描述】中找到 Velso Digital "
    "Media Co.Ltd .在弹出的提示中选择“信任”";
constexpr const char* kTrustNoticeOld =
    "如果您还未信任此应用的开发者，请先回到桌面打开此应用，并选择“信任”";

// An empty word never matches; std::string::find("") would return 0 and so would match every
// title.
bool contains(const std::string& text, const std::string& word) {
  return !word.empty() && text.find(word) != std::string::npos;
}

// This needs a view already owned by a shared_ptr; otherwise shared_from_this throws
// std::bad_weak_ptr.
ui::View::Ptr viewOf(ui::View& view) {
  return std::static_pointer_cast<ui::View>(view.shared_from_this());
}

}  // namespace

// The cell's tag gives the row. The pop animates the button's first subview, or the button itself
// when it has none.
void StudyViewControllerV2::tyBtnClick(ui::Button& sender) {
  if (isLoading) return;
  auto cell = AppInfoCell::holding(sender);
  if (!cell) return;
  const int row = cell->tag();
  isLoading = true;
  const auto target = sender.subviews().empty() ? viewOf(sender) : sender.subviews().front();
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  PopUtils::sharePopUtils().addPopAnimation2(target, [weak, row](const auto&, bool) {
    auto page = weak.lock();
    if (!page) return;
    // The busy flag is cleared before openRow, because viewDetailPage returns at once while
    // isLoading is set.
    page->isLoading = false;
    page->openRow(static_cast<size_t>(row));
  });
}

void StudyViewControllerV2::openRow(size_t row) {
  // The row is checked against the list as it stands when the animation ends, since a refresh may
  // have shortened it after the tap.
  if (row >= appList_.size()) return;
  const ColumnItem item = appList_[row];
  // A visitor is sent to the login screen and no ticket is asked for.
  if (!PartnerLinks::usableLogin()) return PartnerLinks::pushLogin(navigationController());
  // Rows of cpType 1 are native apps, whose thirdPartUrl is their scheme; any other type opens as
  // a web page.
  if (item.cpType == 1) {
    return localAppClick(item.thirdPartUrl.value_or(""), item.source.value_or(""),
                         item.downloadUrl.value_or(""), item.cpId);
  }
  viewDetailPage(item.source.value_or(""), item.thirdPartUrl, false, item.cpId);
}

void StudyViewControllerV2::localAppClick(const std::string& scheme, const std::string& title,
                                          const std::string& downloadUrl, const Text& cpId) {
  auto& app = platform::Application::shared();
  // If the scheme cannot be opened, the app is taken as not installed and its download link goes
  // to PartnerLinks::openInstallLink.
  if (!app.canOpenURL(scheme)) {
    PartnerLinks::openInstallLink(downloadUrl);
    return;
  }
  auto& settings = platform::Settings::standard();
  // The audiobook partner's trust notice shows once per scheme, remembered in settings under the
  // scheme string; that tap opens nothing else. The alert reports to this page, so its button
  // leads to alertViewClickedButton.
  if (title == partners_.audioBookTitle && !settings.boolValue(scheme)) {
    settings.setBool(scheme, true);
    // Systems from 9.0 get the notice with the settings path; older ones get the one about opening
    // the app from the home screen.
    const bool newer = platform::Device::current().systemVersionNumber() >= 9.0;
    ui::AlertView::make("", newer ? kTrustNoticeNew : kTrustNoticeOld,
                        self<StudyViewControllerV2>(), std::string("确定"))
        ->show();
    return;
  }
  if (PartnerLinks::usableLogin()) return viewDetailPage(title, scheme, true, cpId);
  if (scheme == partners_.secondPartnerSchemeUrl) {
    app.openURL(partners_.secondPartnerSchemeWord() + "://token");
  } else {
    app.openURL(scheme);
  }
}

// Any button leads on, but only when the tutoring app's link can be opened.
void StudyViewControllerV2::alertViewClickedButton(ui::AlertView&, int) {
  if (platform::Application::shared().canOpenURL(partners_.tutoringAppLink)) {
    clickQilx(partners_.tutoringAppLink);
  }
}

void StudyViewControllerV2::viewDetailPage(const std::string& title, const Text& urlStr,
                                           bool isNative, const Text& cpId) {
  // The busy flag guards against a second call while a ticket is out. Each branch that finishes at
  // once clears it again.
  if (isLoading) return;
  isLoading = true;
  if (!PartnerLinks::usableLogin()) {
    isLoading = false;
    return PartnerLinks::pushLogin(navigationController());
  }
  if (contains(title, kPhotoSearchTitle)) {
    isLoading = false;
    // The photo search runs its own flow through DudOzUtils; its result is ignored here.
    DudOzUtils::clickPzst(self<StudyViewControllerV2>(), [](bool, std::optional<Json>) {});
    return;
  }
  if (contains(title, partners_.readingEvaluationName)) {
    isLoading = false;
    // Reading evaluation needs system 8.0 or later; older systems get a long toast in the middle
    // of the view.
    if (platform::Device::current().systemVersionNumber() >= 8.0) {
      PartnerLinks::openReadingEvaluationPage(navigationController(), urlStr.value_or(""));
    } else {
      Toast::makeText(view(), kOldSystemText, ToastDurationLong, ToastPositionMiddle);
    }
    return;
  }
  openWithTicket(title, urlStr.value_or(""), isNative, cpId);
}

void StudyViewControllerV2::openWithTicket(const std::string& title, const std::string& address,
                                           bool isNative, const Text& cpId) {
  // A ticket goes only to a trusted page; a partner page elsewhere opens without one.
  if (!isNative && !PortalTicket::isTrustedPage(address)) {
    // Only the host is logged, so the address's query never reaches the log.
    isLoading = false;
    QL_LOGI("partner page on another host opens without a ticket: {}",
            PortalTicket::hostOf(address));
    TavuAppUtils::pushBrowserController(navigationController(), StringUtils::escapeAddress(address),
                                        title, cpId, kAppPage);
    return;
  }
  // The login was checked in viewDetailPage, the only caller, so user is set here. isLoading stays
  // set until the ticket reply arrives.
  auto user = PartnerLinks::usableLogin();
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  PortalTicket::requestTicket(
      *user, [weak, title, address, isNative, cpId](std::optional<std::string> t) {
        auto page = weak.lock();
        if (!page) return;
        page->isLoading = false;
        // A failed ticket opens nothing and shows nothing; the flag is already cleared.
        if (!t) return;
        auto& app = platform::Application::shared();
        const auto& partners = page->partners();
        if (!isNative) {
          TavuAppUtils::pushBrowserController(page->navigationController(),
                                              PortalTicket::appendTicket(address, *t), title, cpId,
                                              kAppPage);
        } else if (contains(address, partners.audioBookSchemeWord)) {
          // The audiobook partner takes the ticket followed by ";1"; the second partner takes the
          // bare ticket.
          app.openURL(address + *t + ";1");
        } else if (contains(address, partners.secondPartnerSchemeWord())) {
          app.openURL(address + *t);
        } else {
          // Only a native partner outside those two reports a click count, under its cpId.
          app.openURL(address + *t);
          std::make_shared<ColumnTask>()->addCPClickCount(cpId, std::string(kAppPage), {});
        }
      });
}

// Tag 0 is the photo search and tag 1 the classroom page, opened as a web page with a ticket;
// other tags do nothing. Busy checks are left to viewDetailPage.
void StudyViewControllerV2::pImageViewTap(const ui::View::Ptr& imageView) {
  if (!imageView) return;
  const int tag = imageView->tag();
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  PopUtils::sharePopUtils().addPopAnimation2(imageView, [weak, tag](const auto&, bool) {
    auto page = weak.lock();
    if (!page) return;
    if (tag == 0) {
      page->viewDetailPage(kPhotoSearchTitle, std::nullopt, true, std::nullopt);
    } else if (tag == 1) {
      page->viewDetailPage(page->partners().classroomTitle, page->partners().classroomPage, false,
                           std::nullopt);
    }
  });
}

}  // namespace ql
