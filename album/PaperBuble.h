#pragma once
// The help bubble of the album's camera icon: a white list under a small triangle pointing at
// the icon. It springs out of the icon and back into it; dragging the list down stretches the
// triangle, dragging it away collapses the triangle, and letting go then closes the bubble.
// Nothing opens it yet; the root screen's toggle is its only host. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Spring.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace ql {

// The triangle's layer: its path follows its bounds, and an animated size change animates the
// path alike.
class CustomShapeLayer {
 public:
  // (mid x, min y) -> (max x, max y) -> (min x, max y), closed.
  static std::vector<ui::Point> pathFor(ui::Rect bounds);
  void setBounds(ui::Rect bounds);
  // An animation added to the layer; one of "bounds.size" adds a "path" animation of the same
  // timing.
  void addAnimation(const std::string& keyPath, double duration);

  ui::Rect bounds;
  std::vector<ui::Point> path;
  std::vector<std::pair<std::string, double>> animations;  // key path, duration
};

class CustomShapeView : public ui::View {
 public:
  explicit CustomShapeView(ui::Rect frame);
  void setFrame(ui::Rect f) override;
  CustomShapeLayer shape;
  std::string className() const override { return "CustomShapeView"; }
};

class PaperBuble : public ui::View {
 public:
  static constexpr double kSpringSeconds = 0.5;
  static constexpr double kDamping = 0.8;
  static constexpr double kVelocity = 1.0;
  static constexpr double kCollapseSeconds = 0.1;
  static constexpr double kPulseSeconds = 0.2;

  PaperBuble(ui::Rect frame, const ui::View::Ptr& attached);
  static std::shared_ptr<PaperBuble> make(ui::Rect frame, const ui::View::Ptr& attached);

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<CustomShapeView> triangle;
  std::shared_ptr<ui::SnapshotView> snapshot;
  std::weak_ptr<ui::View> attachedView;

  void popBubble();
  void pushBubble();
  void updateArrow(const ui::View::Ptr& attached);
  // One event of the drag on the list: the vertical move since the last event.
  void handlePan(double translationY, bool ended);

  std::string className() const override { return "PaperBuble"; }

 private:
  void build();
  double attachedCenterX() const;
};

}  // namespace ql
