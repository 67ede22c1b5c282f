#pragma once
// The spring-damped block animation and the view snapshot, for screens that need them.
//  - `animateWithSpring`: as a block animation, the properties set inside take their targets at
//    once; the effect is recorded in `Animator` (kind "springBlock") with its duration, delay,
//    damping ratio and initial velocity, and completes when the loop's clock passes
//    delay + duration.
//  - `SnapshotView`: a plain view standing for another's current look (its class, size, alpha
//    and layer looks), made to be moved and faded in its place.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ql::ui {

void animateWithSpring(View& first, double duration, double delay, double damping, double velocity,
                       const std::function<void()>& animations,
                       std::function<void(bool)> completion);

class SnapshotView : public View {
 public:
  // A snapshot of `source` as it looks now, at the source's frame.
  static std::shared_ptr<SnapshotView> of(const View& source);
  std::string sourceClass;
  Size sourceSize;
  std::string className() const override { return "SnapshotView"; }
};

}  // namespace ql::ui
