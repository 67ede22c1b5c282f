// Opening a column's page from the home page: the column's own rules (the activity list, a login
// first, a one-time ticket) and the block links, each page through the browser factory. Tickets
// go only to trusted pages; a link on another host opens without one.
#include "account/LoginViewController.h"
#include "foundation/SimpleTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/ui/NavigationController.h"
#include "portal/ActivitysViewController.h"
#include "portal/PortalTicket.h"
#include "portal/SchoolViewControllerV2.h"
#include "portal/TeacherDayDescView.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

constexpr const char* kActivityListMarker = "gotoClientAcListActivity";
constexpr const char* kLoadingTitle = "加载中...";
constexpr const char* kIndexPage = "index";

bool contains(const std::optional<std::string>& text, const char* word) {
  return text && text->find(word) != std::string::npos;
}

// A link that would carry a ticket but leads off the trusted pages.
bool offTrustedPages(const std::string& link) {
  if (PortalTicket::isTrustedPage(link)) return false;
  QL_LOGI("page on another host opens without a ticket: {}", PortalTicket::hostOf(link));
  return true;
}

}  // namespace

void SchoolViewControllerV2::openPage(const std::string& url,
                                      const std::optional<std::string>& title,
                                      const std::optional<std::string>& cpId,
                                      const std::optional<std::string>& appPage) {
  TavuAppUtils::pushBrowserController(navigationController(), url, title, cpId, appPage);
}

void SchoolViewControllerV2::pushLogin() {
  if (auto nav = navigationController()) nav->push(std::make_shared<LoginViewController>(), true);
}

void SchoolViewControllerV2::viewColumn(const ColumnItem& column) {
  if (contains(column.remark, kActivityListMarker)) return viewLiuliangPage();
  const std::string remark = column.remark.value_or("");
  if (column.needToken != 1) {
    if (!TavuAppUtils::hasHttpPrefix(column.remark)) return;
    if (LoginedUser::isLogined()) return openPage(remark, std::nullopt, column.cpId, kIndexPage);
    return openPage(remark, std::nullopt, std::nullopt, std::nullopt);
  }
  if (!LoginedUser::isLogined()) return pushLogin();
  // A remark that is no page gets no ticket: it would be spent on nothing.
  if (!TavuAppUtils::hasHttpPrefix(column.remark)) return;
  if (isLoading) return;
  const auto user = LoginedUser::getLoginedUser();
  const std::string loginType = user ? PortalTicket::examSeasonLoginType(remark, *user) : "";
  if (offTrustedPages(remark)) {
    return openPage(remark + loginType, kLoadingTitle, column.cpId, kIndexPage);
  }
  const auto cpId = column.cpId;
  withTicket([remark, loginType, cpId](SchoolViewControllerV2& page, const std::string& ticket) {
    page.openPage(PortalTicket::withTicket(remark, ticket) + loginType, kLoadingTitle, cpId,
                  kIndexPage);
  });
}

void SchoolViewControllerV2::columnClicked(const std::string& title, const std::string& link,
                                           const std::shared_ptr<ui::View>& view,
                                           const std::optional<std::string>& cpId) {
  if (isLoading) return;
  isLoading = true;
  const bool loggedIn = user_ && user_->isAutoLogin();
  PopUtils::sharePopUtils().addPopAnimation2(view, {});
  if (!loggedIn || offTrustedPages(link)) {
    isLoading = false;
    return openPage(StringUtils::escapeAddress(link), title, cpId, kIndexPage);
  }
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  PortalTicket::requestTicket(*user_, [weak, title, link, cpId](std::optional<std::string> t) {
    auto page = weak.lock();
    if (!page) return;
    page->isLoading = false;
    // A refused ticket opens nothing and says nothing.
    if (!t) return;
    page->openPage(PortalTicket::appendTicket(link, *t), title, cpId, kIndexPage);
  });
}

void SchoolViewControllerV2::viewLiuliangPage() {
  if (auto nav = navigationController()) {
    nav->push(std::make_shared<ActivitysViewController>(), true);
  }
}

void SchoolViewControllerV2::viewDescriptionPage() {
  if (auto nav = navigationController()) nav->push(std::make_shared<TeacherDayDescView>(), true);
}

}  // namespace ql
