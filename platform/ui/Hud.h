#pragma once
// The progress HUD on a view: spinner, text only or a custom view; main and detail text; a
// vertical offset; dimming; it takes touches or lets them through. Every HUD shown is recorded
// (view, mode, texts, offset, shown and hidden times) so tests read toasts and overlays.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/loop/MainLoop.h"
#include "platform/ui/View.h"

namespace ql::ui {

enum class HudMode { Indeterminate, Text, CustomView };

class Hud;

struct HudRecord {
  std::weak_ptr<Hud> hud;
  std::weak_ptr<View> on;
  HudMode mode = HudMode::Indeterminate;
  std::string label, detail;
  double yOffset = 0;
  bool takesTouches = true;
  platform::TimePoint shownAt{};
  std::optional<platform::TimePoint> hiddenAt;
};

class Hud : public View {
 public:
  using Ptr = std::shared_ptr<Hud>;
  explicit Hud(Rect frame = {});
  // A new HUD added to a view and shown.
  static Ptr showAddedTo(const View::Ptr& view, bool animated);
  // A HUD for a view, not shown and not added (the caller adds it).
  static Ptr forView(const View::Ptr& view);
  // Hides every HUD on the view; returns how many.
  static int hideAllFor(const View::Ptr& view, bool animated);
  static std::vector<Ptr> allFor(const View::Ptr& view);
  // Every HUD shown so far, texts as they are now (or were when hidden).
  static std::vector<HudRecord> records();
  // Forgets every record (tests).
  static void resetRecords();

  HudMode mode = HudMode::Indeterminate;
  std::string labelText, detailsLabelText;
  Font labelFont = Font::boldSystem(16), detailsFont = Font::boldSystem(12);
  Color labelColor = Color::white(), detailsColor = Color::white();
  double yOffset = 0;
  bool dimBackground = false;  // drawn as dimmingView() under everything else, while shown
  bool removeFromSuperViewOnHide = false;
  View::Ptr customView;

  bool isShowing() const { return showing_; }
  // The view that dims what lies under the HUD: its whole size, black at kDimAlpha; none unless
  // the HUD was shown with dimBackground set.
  View::Ptr dimmingView() const { return dimmingView_; }
  static constexpr double kDimAlpha = 0.5;
  void show(bool animated);
  void hide(bool animated);
  // Hides when the loop's clock passes the delay.
  void hide(bool animated, double afterDelay);

  std::string className() const override { return "Hud"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  void sync();
  HudRecord* ownRecord();
  bool showing_ = false;
  std::optional<size_t> record_;
  platform::TimerPtr hideTimer_;
  View::Ptr dimmingView_;
};

}  // namespace ql::ui
