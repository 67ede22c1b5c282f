#pragma once
// The root of the app's stack: the full-screen start-up picture (the server's splash for this
// screen size when one was downloaded before, else the built-in one), on the very first start the
// intro pages over it, and then the launch statistics event and the main frame pushed above it.
// It is loaded once per process; when the stack is popped back to it nothing runs again. Main
// loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/ImageView.h"
#include "shell/ABCIntroView.h"
#include "store/ColumnItem.h"

namespace ql {

class WelcomeViewController : public BaseViewController, public ABCIntroViewDelegate {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "WelcomeViewController"; }

  // Leaves for the main frame: the launch event, then the frame pushed (only when the frame is
  // not on the stack yet: a link may have shown the login screen above it already).
  void handleTimer();
  void onDoneButtonPressed() override;

  // The splash for a resolution class among stored columns (type 1411 only, in store order).
  struct SplashChoice {
    std::optional<ColumnItem> splash;
    std::string builtIn;  // "welcome640x960" or "welcome750x1334"
  };
  static SplashChoice chooseSplash(uint64_t resolution, const std::vector<ColumnItem>& columns);

  std::shared_ptr<ABCIntroView> introView() const { return introView_; }
  std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
  // What the picture shows: the built-in name, or the splash's address when it came from the
  // image cache.
  const std::string& pictureSource() const { return pictureSource_; }
  bool timerScheduled() const { return timer_ != nullptr; }

  static constexpr const char* kIntroViewedKey = "intro_screen_viewed";
  static constexpr int kSplashColumnType = 1411;
  static constexpr double kSplashSeconds = 2.0;
  static constexpr double kIntroFadeSeconds = 1.0;

 private:
  void showSplash();
  std::shared_ptr<ABCIntroView> introView_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::string pictureSource_;
  platform::TimerPtr timer_;
  bool introDone_ = false;
};

}  // namespace ql
