// The home page's bottom advert (a strip above the tab bar that stays put while the page scrolls)
// and the first-login notice.
#include "foundation/SimpleTask.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/services/ImageDownloader.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "portal/PortalTicket.h"
#include "portal/SchoolViewControllerV2.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

constexpr double kStripHeight = 52.5;
constexpr double kCloseSize = 40;

}  // namespace

void SchoolViewControllerV2::addBottomAd() {
  removeBottomAd();
  const auto columns = ColumnDao::findColumnType2Columns({type1425});
  auto it = columns.find(type1425);
  if (it == columns.end() || it->second.empty()) return;
  // The store reads them newest first; the first is the advert.
  initBottomAd(it->second.front());
}

void SchoolViewControllerV2::initBottomAd(const ColumnItem& column) {
  removeBottomAd();
  const ui::Rect screen = ui::Screen::bounds();
  auto strip = std::make_shared<ui::ImageView>(
      ui::Rect{0, screen.height() - 64 - 49 - kStripHeight, screen.width(), kStripHeight});
  strip->setUserInteractionEnabled(true);
  if (column.picUrl && !column.picUrl->empty()) {
    // Read once per build and kept in no cache: the advert changes with the server's columns.
    std::weak_ptr<ui::ImageView> weak = strip;
    platform::ImageDownloader::shared()->downloadImage(pictureAddress(*column.picUrl), false,
                                                       [weak](ui::ImagePtr image) {
                                                         if (auto v = weak.lock(); v && image)
                                                           v->setImage(image);
                                                       });
  }
  if (column.content && !column.content->empty()) {
    strip->setTag(column.needToken == 1 ? 1 : 0);
    strip->accessibilityValue = *column.content;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<SchoolViewControllerV2> page = self<SchoolViewControllerV2>();
    tap->addAction([page](ui::GestureRecognizer&) {
      if (auto p = page.lock()) p->clickBottomAd();
    });
    strip->addGestureRecognizer(tap);
  }
  auto close = ui::Button::make(ui::Rect{screen.width() - 42.25, 6.25, kCloseSize, kCloseSize});
  close->setImageNamed("icon_del_gg");
  close->addTarget<SchoolViewControllerV2>(
      self<SchoolViewControllerV2>(), ui::ControlEvent::TouchUpInside,
      [](SchoolViewControllerV2& p, ui::Control&) { p.removeBottomAd(); });
  strip->addSubview(close);
  bottomAd = strip;
  view()->addSubview(strip);
}

void SchoolViewControllerV2::clickBottomAd() {
  if (!bottomAd) return;
  const std::string link = bottomAd->accessibilityValue;
  const bool needsTicket = bottomAd->tag() == 1;
  PopUtils::sharePopUtils().addPopAnimation2(bottomAd, {});
  if (!needsTicket) return openPage(link, std::nullopt, std::nullopt, std::nullopt);
  if (!PortalTicket::isTrustedPage(link)) {
    QL_LOGI("page on another host opens without a ticket: {}", PortalTicket::hostOf(link));
    return openPage(link, std::nullopt, std::nullopt, std::nullopt);
  }
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  std::make_shared<SimpleTask>()->createTicket([weak, link](bool ok, std::optional<Json> reply) {
    auto page = weak.lock();
    if (!page) return;
    auto ticket = PortalTicket::ticketOf(ok, reply, PortalTicket::ResultTest::Text);
    if (!ticket) {
      Toast::makeText(page->view(), kTicketFailedText, ToastDurationLong);
      return;
    }
    page->openPage(PortalTicket::withTicket(link, *ticket), std::nullopt, std::nullopt,
                   std::nullopt);
  });
}

void SchoolViewControllerV2::removeBottomAd() {
  if (bottomAd) bottomAd->removeFromSuperview();
  bottomAd.reset();
}

void SchoolViewControllerV2::addFirstLoginTip() {
  if (!LoginedUser::isLogined()) return;
  if (auto on = platform::Config::shared().value(kFirstLoginNoticeKey);
      on && on->is_boolean() && !on->get<bool>()) {
    return;
  }
  auto user = LoginedUser::getLoginedUser();
  // Without a phone the account id keeps users apart.
  const std::string who =
      user->phone && !user->phone->empty() ? *user->phone : user->accountId.value_or("");
  const std::string key = "first_login_" + who;
  auto& settings = platform::Settings::standard();
  if (settings.contains(key)) return;
  settings.setBool(key, true);
  ui::AlertView::make("", kFirstLoginText, self<SchoolViewControllerV2>(), "取消", {"确定"})
      ->show();
}

}  // namespace ql
