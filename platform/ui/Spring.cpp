/*
 * Runs a spring block's changes at once and records the animation with the Animator; it also
 * builds snapshot views that copy another view's look.
 */
#include "platform/ui/Spring.h"

#include "platform/ui/Animation.h"

namespace ql::ui {

void animateWithSpring(View& first, double duration, double delay, double damping, double velocity,
                       const std::function<void()>& animations,
                       std::function<void(bool)> completion) {
  // Changes apply before recording, so properties hold their targets immediately; the completion
  // is handed to the Animator.
  if (animations) animations();
  Animator::shared().record(
      &first, "springBlock", "", delay + duration,
      {{"duration", duration}, {"delay", delay}, {"damping", damping}, {"velocity", velocity}},
      std::move(completion));
}

std::shared_ptr<SnapshotView> SnapshotView::of(const View& source) {
  auto s = std::make_shared<SnapshotView>();
  s->setFrame(source.frame());
  s->sourceClass = source.className();
  s->sourceSize = source.frame().size;
  s->setAlpha(source.alpha());
  // Assigns the source's layer looks to the snapshot's own layer.
  s->layer() = source.layer();
  s->setBackgroundColor(source.backgroundColor());
  return s;
}

}  // namespace ql::ui
