/*
 * Shows the start-up picture and hands the app over to the main frame. On load the picture is
 * chosen from stored columns and the image cache. Then either the intro is shown, with its setting
 * written at once and no timer, or a two-second timer is started. The timer, or the intro's done
 * button after its fade, reaches handleTimer, which sends the launch event and pushes the main
 * frame unless it is already on the stack.
 */
#include "shell/WelcomeViewController.h"

#include "foundation/StyleUtil.h"
#include "platform/log/Log.h"
#include "platform/services/ImageCache.h"
#include "platform/services/ImageDownloader.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainControllerV2.h"
#include "statistics/ROVAExpressManager.h"
#include "store/ColumnDao.h"

namespace ql {
namespace {

bool contains(const std::optional<std::string>& text, const char* part) {
  return text && text->find(part) != std::string::npos;
}

}  // namespace

WelcomeViewController::SplashChoice WelcomeViewController::chooseSplash(
    uint64_t resolution, const std::vector<ColumnItem>& columns) {
  std::optional<ColumnItem> small, large;
  for (const auto& c : columns) {
    if (c.columnType != kSplashColumnType) continue;
    // A content naming both sizes counts only as the small one, since "640" is checked first; a
    // later column of the same class replaces an earlier one.
    if (contains(c.content, "640")) {
      small = c;
    } else if (contains(c.content, "750")) {
      large = c;
    }
  }
  // Only these three phone classes take the small picture; every other resolution, tablets
  // included, takes the large one.
  if (resolution == ResolutionPhone480 || resolution == ResolutionPhone960 ||
      resolution == ResolutionPhone1136) {
    return {small, "welcome640x960"};
  }
  return {large, "welcome750x1334"};
}

void WelcomeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
  const auto screen = ui::Screen::bounds();
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, screen.width(), screen.height()});
  showSplash();
  view()->addSubview(imageView_);

  auto& settings = platform::Settings::standard();
  if (!settings.contains(kIntroViewedKey)) {
    introView_ = ABCIntroView::make(view()->frame());
    introView_->delegate = self<WelcomeViewController>();
    introView_->setBackgroundColor(ui::Color::green());
    // Set when shown, so an intro left by ending the process is not shown again.
    settings.setBool(kIntroViewedKey, true);
    view()->addSubview(introView_);
    return;
  }
  // Reached only when the intro was seen before; on a first start the done button is the only way
  // to hand over, and the weak pointer makes a controller that is gone by then do nothing.
  std::weak_ptr<WelcomeViewController> weak = self<WelcomeViewController>();
  timer_ = platform::scheduledTimer(kSplashSeconds, false, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->handleTimer();
  });
}

void WelcomeViewController::showSplash() {
  const auto choice =
      chooseSplash(UIDeviceResolutions::currentResolution(), ColumnDao::findAllColumns());
  // A splash without an id or address falls back to the built-in picture, as does one whose cached
  // bytes do not decode.
  if (choice.splash && choice.splash->columnId && choice.splash->picUrl) {
    const std::string& url = *choice.splash->picUrl;
    if (auto bytes = platform::ImageCache::shared().imageFromDiskForKey(url)) {
      if (auto image = ui::Image::decode(*bytes).image) {
        imageView_->setImage(image);
        pictureSource_ = url;
        return;
      }
    }
  }
  imageView_->setImageNamed(choice.builtIn);
  pictureSource_ = choice.builtIn;
  // Kept for the next start; a failed download or a body that is no picture stores nothing.
  if (choice.splash && choice.splash->picUrl && !choice.splash->picUrl->empty()) {
    platform::ImageDownloader::shared()->downloadImage(*choice.splash->picUrl, true, {});
  }
}

void WelcomeViewController::handleTimer() {
  // Dropped first, so timerScheduled reports false after this call even when it returns early
  // below.
  timer_.reset();
  auto nav = navigationController();
  auto main = MainControllerV2::sharedMainController();
  if (!nav) return;
  for (const auto& vc : nav->viewControllers()) {
    if (vc == main) return;
  }
  // The event is sent only on a real hand-over, and before the push.
  ROVAExpressManager::runROVAExpressService();
  nav->push(main, true);
}

void WelcomeViewController::onDoneButtonPressed() {
  // Only the first tap counts: later ones would push the frame and send the event again.
  if (introDone_ || !introView_) return;
  introDone_ = true;
  auto intro = introView_;
  std::weak_ptr<WelcomeViewController> weak = self<WelcomeViewController>();
  // Fades the intro to 0.4 alpha over one second; the completion removes it even when the
  // controller is gone, and only a live controller goes on to hand over.
  ui::Animator::shared().animate(
      kIntroFadeSeconds, 0, "introFade", [intro] { intro->setAlpha(0.4); },
      [weak, intro](bool) {
        intro->removeFromSuperview();
        if (auto self = weak.lock()) {
          self->introView_.reset();
          self->handleTimer();
        }
      });
}

}  // namespace ql
