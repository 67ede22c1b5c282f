#pragma once
// Small status views: the activity indicator, the progress bars (the 2-point load bar, the thin
// indeterminate line), and the effect views kept as flags only (light sweep, particle button).
#include <functional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace ql::ui {

class ActivityIndicator : public View {
 public:
  enum class Style { White, WhiteLarge, Gray };
  explicit ActivityIndicator(Style s = Style::White) : View({0, 0, 20, 20}), style(s) {
    setHidden(true);
  }
  Style style;
  std::optional<Color> color;
  bool hidesWhenStopped = true;
  bool isAnimating() const { return animating_; }
  void startAnimating();
  void stopAnimating();
  std::string className() const override { return "ActivityIndicator"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  bool animating_ = false;
};

// A progress bar: the 2-point load bar (progress 0-1, animated or not) or the thin indeterminate
// line under the navigation bar (running, tint).
class ProgressBar : public View {
 public:
  explicit ProgressBar(Rect frame = {}, bool indeterminate = false)
      : View(frame), indeterminate(indeterminate) {
    setUserInteractionEnabled(false);
  }
  bool indeterminate;
  double progress() const { return progress_; }
  void setProgress(double p, bool animated = false);
  bool lastSetAnimated() const { return animated_; }
  bool running = false;  // the indeterminate line
  std::optional<Color> tint;
  std::string className() const override { return "ProgressBar"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  double progress_ = 0;
  bool animated_ = false;
};

// The progress bar with a pop-up value label above its thumb ("42%"): the label's font, size and
// corner radius are looks only; whether the pop-up shows is a flag.
class PopUpProgressBar : public ProgressBar {
 public:
  using ProgressBar::ProgressBar;
  std::string popUpFontName = "Futura-CondensedExtraBold";
  double popUpFontSize = 10;
  double popUpCornerRadius = 4;
  bool popUpShown = false;
  void showPopUpViewAnimated(bool /*animated*/) { popUpShown = true; }
  void hidePopUpViewAnimated(bool /*animated*/) { popUpShown = false; }
  // The pop-up's text: the progress as whole percent.
  std::string popUpText() const;
  std::string className() const override { return "PopUpProgressBar"; }
  void describeProperties(std::vector<std::string>& out) const override;
};

// The light sweep over a placeholder: flags only.
class ShimmerView : public View {
 public:
  using View::View;
  View::Ptr contentView;
  bool shimmering = false;
  double opacity = 0.5;
  double speed = 230;
  double bandWidth = 0.25;
  void setContentView(View::Ptr v) {
    if (contentView) contentView->removeFromSuperview();
    contentView = std::move(v);
    if (contentView) addSubview(contentView);
  }
  std::string className() const override { return "ShimmerView"; }
  void describeProperties(std::vector<std::string>& out) const override;
};

// A button that bursts particles when selected: flags and recorded pops.
class ParticleButton : public Button {
 public:
  using Button::Button;
  std::string normalImage, selectedImage, particleImage;
  double particleScale = 0.05;
  double particleScaleRange = 0.02;
  int bursts = 0;
  void burst();
  // A pop out (or in) over a duration, recorded; completion when the clock passes it.
  void popOutside(double duration, std::function<void()> completion = {});
  void popInside(double duration, std::function<void()> completion = {});
  std::string className() const override { return "ParticleButton"; }
};

}  // namespace ql::ui
