/*
 * Runs the help bubble's geometry and animations. A triangle view's layer rebuilds its path for
 * each new size. The list appears and disappears by springing a snapshot of the whole bubble
 * between a zero-size point at the attached view's centre x and the full frame. make must be used
 * so that build creates the list, the triangle and the first snapshot before popBubble reads them.
 * The attached view is held weakly, and once it is gone its centre x reads as 0.
 */
#include "album/PaperBuble.h"

#include "platform/ui/Animation.h"

namespace ql {

std::vector<ui::Point> CustomShapeLayer::pathFor(ui::Rect r) {
  return {{r.midX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}, {r.midX(), r.minY()}};
}

void CustomShapeLayer::setBounds(ui::Rect b) {
  bounds = b;
  path = pathFor(b);
}

void CustomShapeLayer::addAnimation(const std::string& keyPath, double duration) {
  animations.emplace_back(keyPath, duration);
  // The path is derived from the bounds, so a size animation also records a path animation of the
  // same duration.
  if (keyPath == "bounds.size") animations.emplace_back("path", duration);
}

CustomShapeView::CustomShapeView(ui::Rect frame) : ui::View(frame) {
  shape.setBounds({0, 0, frame.width(), frame.height()});
}

void CustomShapeView::setFrame(ui::Rect f) {
  const bool resized = f.size != frame().size;
  ui::View::setFrame(f);
  // A frame that only moves keeps the old path, and only a size change rebuilds it.
  if (!resized) return;
  if (ui::Animator::shared().inBlock()) shape.addAnimation("bounds.size", 0);
  shape.setBounds({0, 0, f.width(), f.height()});
}

PaperBuble::PaperBuble(ui::Rect frame, const ui::View::Ptr& attached)
    : ui::View(frame), attachedView(attached) {}

std::shared_ptr<PaperBuble> PaperBuble::make(ui::Rect frame, const ui::View::Ptr& attached) {
  auto b = std::make_shared<PaperBuble>(frame, attached);
  b->build();
  return b;
}

double PaperBuble::attachedCenterX() const {
  auto a = attachedView.lock();
  return a ? a->center().x : 0;
}

void PaperBuble::build() {
  const double W = width(), H = height();
  setBackgroundColor(ui::Color::clear());
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 18, W, H - 20});
  tableView->setBackgroundColor(ui::Color::white());
  tableView->setCornerRadius(5);
  tableView->layer().shadow.color = ui::Color::black();
  tableView->layer().shadow.radius = 10;
  tableView->layer().shadow.opacity = 1.0;
  tableView->setClipsToBounds(false);
  tableView->setAlpha(0);
  triangle = std::make_shared<CustomShapeView>(ui::Rect{attachedCenterX() - 20, 0, 20, 20});
  triangle->setBackgroundColor(ui::Color::white());
  triangle->setAlpha(0);
  addSubview(tableView);
  addSubview(triangle);
  snapshot = ui::SnapshotView::of(*this);
}

void PaperBuble::popBubble() {
  // The snapshot grows from a point at the attached view's centre x to the full bubble. Only after
  // that are the real list and triangle shown and the snapshot hidden.
  snapshot->setFrame({attachedCenterX(), 0, 0, 0});
  addSubview(snapshot);
  std::weak_ptr<PaperBuble> weak = self<PaperBuble>();
  ui::animateWithSpring(
      *snapshot, kSpringSeconds, 0, kDamping, kVelocity,
      [&] {
        snapshot->setFrame({0, 0, width(), height()});
      },
      [weak](bool) {
        auto me = weak.lock();
        if (!me) return;
        me->snapshot->setAlpha(0);
        me->tableView->setAlpha(1);
        me->triangle->setAlpha(1);
      });
}

void PaperBuble::pushBubble() {
  // A fresh snapshot captures the bubble's current state. The real views are hidden at once so
  // that only the snapshot shrinks.
  if (snapshot) snapshot->removeFromSuperview();
  snapshot = ui::SnapshotView::of(*this);
  snapshot->setFrame({0, 0, width(), height()});
  addSubview(snapshot);
  tableView->setAlpha(0);
  triangle->setAlpha(0);
  std::weak_ptr<PaperBuble> weak = self<PaperBuble>();
  ui::animateWithSpring(
      *snapshot, kSpringSeconds, 0, kDamping, kVelocity,
      [&] {
        snapshot->setFrame({attachedCenterX(), 0, 0, 0});
      },
      [weak](bool) {
        auto me = weak.lock();
        if (!me) return;
        // Once the bubble has shrunk into the icon, the icon pulses from a scale of 1.15 back to 1
        // and the bubble leaves its superview.
        if (auto a = me->attachedView.lock()) {
          ui::BasicAnimation pulse;
          pulse.keyPath = "transform.scale";
          pulse.from = {1.15};
          pulse.to = {1.0};
          pulse.duration = kPulseSeconds;
          ui::Animator::shared().addBasic(*a, pulse, "pulse");
        }
        me->removeFromSuperview();
      });
}

void PaperBuble::updateArrow(const ui::View::Ptr& attached) {
  attachedView = attached;
  ui::Animator::shared().animate(kSpringSeconds, 0, "arrow",
                                 [&] {
                                   triangle->setFrame({attachedCenterX() - 20, 0, 20, 20});
                                 },
                                 {});
}

void PaperBuble::handlePan(double translationY, bool ended) {
  auto f = tableView->frame();
  tableView->setFrame(f.offset(0, translationY));
  // gap is how far the list's top now sits below y 20. For example, a list at y 18 moved down 15
  // gives 33 - 20 = 13, which is inside the band, so the triangle stretches to 33 tall.
  const double gap = tableView->frame().y() - 20;
  const double cx = attachedCenterX();
  auto parent = superview();
  if (gap >= 0 && gap < 30) {
    // Only downward moves are passed on to the parent's frame.
    if (translationY > 0 && parent) parent->setFrame(parent->frame().offset(0, translationY));
    triangle->setAlpha(1);
    triangle->setFrame({cx - 20, 0, 20, gap + 20});
    return;
  }
  std::weak_ptr<ui::View> weakParent = parent;
  // Outside the band, the triangle collapses to zero height at the list's top and the parent
  // returns to the origin. A drag that ends there closes the bubble.
  ui::Animator::shared().animate(kCollapseSeconds, 0, "collapse",
                                 [&] {
                                   triangle->setFrame({cx - 20, gap + 20, 20, 0});
                                   if (parent)
                                     parent->setFrame({0, 0, parent->width(), parent->height()});
                                 },
                                 {});
  triangle->setAlpha(0);
  if (ended) pushBubble();
}

}  // namespace ql
