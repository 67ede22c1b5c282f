// The home page's banner carousel (items, tap, timer step, refresh), the daily alert picture and
// the partner practice app the first-login notice leads to.
#include "account/LoginViewController.h"
#include "foundation/DateUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/services/Application.h"
#include "platform/services/ImageCache.h"
#include "platform/services/ImageDownloader.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "portal/AsyncUtil.h"
#include "portal/PortalTicket.h"
#include "portal/SchoolViewControllerV2.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

constexpr const char* kActivityListMarker = "gotoClientAcListActivity";
constexpr const char* kAlertViewedKey = "alert_viewed";
constexpr const char* kAlertButton = "我知道了";
constexpr double kAlertPictureWidth = 230, kAlertPictureHeight = 280;

}  // namespace

std::string SchoolViewControllerV2::pictureAddress(const std::string& picUrl) {
  if (TavuAppUtils::hasHttpPrefix(picUrl)) return picUrl;
  return platform::Config::shared().string(platform::Config::kResourceHost) + picUrl;
}

void SchoolViewControllerV2::cachedPicture(const std::string& picUrl,
                                           std::function<void(ui::ImagePtr)> done,
                                           unsigned options) {
  // The cache key is the picture's address, which is what the server sends.
  const std::string key = pictureAddress(picUrl);
  if (auto bytes = platform::ImageCache::shared().imageFromDiskForKey(key)) {
    if (auto image = ui::Image::decode(*bytes).image) return done(image);
  }
  // The downloader stores what it fetched (memory and disk) under the same key.
  platform::ImageDownloader::shared()->downloadImage(key, true, std::move(done), options);
}

// --- carousel --------------------------------------------------------------------------------

int SchoolViewControllerV2::numberOfItems(ui::Carousel&) {
  return static_cast<int>(carouselItemCount());
}

ui::View::Ptr SchoolViewControllerV2::viewForItem(ui::Carousel&, int index, ui::View::Ptr) {
  // Always a new picture view: a reused one could still be waiting for another banner's picture.
  auto imageView = std::make_shared<ui::ImageView>(
      ui::Rect{0, 0, ui::Screen::bounds().width(), kCarouselHeight});
  const auto i = static_cast<size_t>(index);
  if (banners_.empty()) {
    if (i < bannerImageArray_.size()) imageView->setImageNamed(bannerImageArray_[i]);
    return imageView;
  }
  if (i >= banners_.size() || !banners_[i].picUrl || banners_[i].picUrl->empty()) {
    return imageView;
  }
  std::weak_ptr<ui::ImageView> weak = imageView;
  cachedPicture(*banners_[i].picUrl, [weak](ui::ImagePtr image) {
    if (auto v = weak.lock(); v && image) v->setImage(image);
  });
  return imageView;
}

void SchoolViewControllerV2::carouselCurrentItemIndexDidChange(ui::Carousel& carousel) {
  indexOfCarousel_ = carousel.currentItemIndex();
  if (carouselPage_) carouselPage_->currentPage = indexOfCarousel_;
}

void SchoolViewControllerV2::scrollCarouse() {
  const int count = static_cast<int>(carouselItemCount());
  if (count == 0 || !carouselView_) return;
  carouselView_->scrollToItem((indexOfCarousel_ + 1) % count, 1.0);
}

void SchoolViewControllerV2::refreshBanners() {
  setupColumns();
  if (banners_.empty()) bannerImageArray_ = {kPlaceholderBanner};
  if (carouselPage_) carouselPage_->numberOfPages = static_cast<int>(carouselItemCount());
  if (carouselView_) carouselView_->reloadData();
}

void SchoolViewControllerV2::carouselDidSelectItem(ui::Carousel&, int index) {
  if (isLoading) return;
  const bool loggedIn = LoginedUser::isLogined();
  if (banners_.empty()) {
    if (!loggedIn) pushLogin();
    return;
  }
  if (index < 0 || static_cast<size_t>(index) >= banners_.size()) return;
  const ColumnItem banner = banners_[static_cast<size_t>(index)];
  if (TavuAppUtils::hasHttpPrefix(banner.remark)) {
    viewColumn(banner);
  } else if (banner.remark && banner.remark->find(kActivityListMarker) != std::string::npos) {
    if (loggedIn) {
      viewLiuliangPage();
    } else {
      pushLogin();
    }
  }
  // The click belongs to the page's record, even one with automatic login off.
  if (banner.title && !banner.title->empty() && user_) {
    AsyncUtil::addBannerClick(user_->userId.value_or(""), *banner.title);
    AsyncUtil::sharedInstance().perform(AsyncUtil::kBannerClicks);
  }
}

// --- alert picture ---------------------------------------------------------------------------

void SchoolViewControllerV2::initAlertView() {
  if (customAlertView) {
    if (auto dialog = alertDialog()) dialog->close();
    customAlertView->removeFromSuperview();
    customAlertView.reset();
    return;
  }
  if (!alertColumn_ || !alertColumn_->picUrl || alertColumn_->picUrl->empty()) return;
  if (!LoginedUser::isLogined()) {
    // A visitor sees it once per local day; the day counts as seen even if the picture fails.
    const std::string key = std::string(kAlertViewedKey) +
                            DateUtils::date2StringByLocalFormat(DateUtils::now(), "yyyy-MM-dd");
    auto& settings = platform::Settings::standard();
    if (settings.contains(key)) return;
    settings.setBool(key, true);
  }
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  cachedPicture(*alertColumn_->picUrl, [weak](ui::ImagePtr image) {
    if (auto page = weak.lock(); page && image) page->showAlert(image);
  });
}

void SchoolViewControllerV2::showAlert(const ui::ImagePtr& image) {
  auto dialog = std::make_shared<ui::CustomAlertDialog>();
  dialog->buttonTitles = {kAlertButton};
  dialog->cornerRadius = 0;
  dialog->buttonHeight = 40;
  auto picture =
      std::make_shared<ui::ImageView>(ui::Rect{0, 0, kAlertPictureWidth, kAlertPictureHeight});
  picture->setImage(image);
  picture->setCornerRadius(0);
  picture->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  tap->addAction([weak](ui::GestureRecognizer&) {
    if (auto page = weak.lock()) page->alertViewClick();
  });
  picture->addGestureRecognizer(tap);
  dialog->containerView = picture;
  dialog->setDialogDelegate(self<SchoolViewControllerV2>());
  customAlertView = dialog;
  dialog->show();
}

void SchoolViewControllerV2::alertViewClick() {
  if (auto dialog = alertDialog()) dialog->close();
  if (alertColumn_) viewColumn(*alertColumn_);
}

void SchoolViewControllerV2::customAlertDialogButtonPressed(ui::CustomAlertDialog& dialog, int) {
  dialog.close();
}

// --- the partner practice app ----------------------------------------------------------------

void SchoolViewControllerV2::alertViewClickedButton(ui::AlertView& alert, int index) {
  // Only "确定" leads on; "取消" just closes the notice.
  if (index != alert.firstOtherButtonIndex()) return;
  const std::string scheme = platform::Config::shared().string("kvtAppScheme");
  if (scheme.empty() || !platform::Application::shared().canOpenURL(scheme + "://")) return;
  clickKVT();
}

void SchoolViewControllerV2::clickKVT() {
  auto user = user_ ? user_ : LoginedUser::getLoginedUser();
  if (!user) {
    Toast::makeText("获取token失败");
    return;
  }
  PortalTicket::requestTicket(*user, [](std::optional<std::string> ticket) {
    if (!ticket) {
      Toast::makeText("获取token失败");
      return;
    }
    // The ticket goes to whichever app claims the configured scheme: nothing in the client can
    // tell the partner from an impostor, so the portal must bind tickets to the partner and keep
    // them short-lived.
    const std::string launch = platform::Config::shared().string("kvtLaunchUrl");
    platform::Application::shared().openURL(PortalTicket::withTicket(launch, *ticket));
  });
}

}  // namespace ql
