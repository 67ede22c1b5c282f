/*
 * Delivers one gesture state to the recognizer's targets. The delegate is asked only when a
 * gesture starts, that is, when Began or Ended arrives while the state is not already Began or
 * Changed.
 */
#include "platform/ui/Gesture.h"

#include "platform/ui/View.h"

namespace ql::ui {

bool GestureRecognizer::fire(GestureState state, Point location) {
  auto v = view_.lock();
  if (!enabled_ || !v) return false;
  auto d = delegate_.lock();
  bool first = state == GestureState::Began || state == GestureState::Ended;
  if (first && state_ != GestureState::Began && state_ != GestureState::Changed) {
    // The delegate may ask where the touch is, as it can on the phone.
    const Point before = location_;
    location_ = location;
    if (d && !d->gestureRecognizerShouldReceiveTouch(*this, *v)) {
      location_ = before;
      return false;
    }
    if (d && !d->gestureRecognizerShouldBegin(*this)) {
      state_ = GestureState::Failed;
      return false;
    }
  }
  state_ = state;
  location_ = location;
  // The recognizer is held alive and a copy of the targets is run, so an action may drop the
  // recognizer or change its targets mid-loop.
  auto keep = shared_from_this();
  for (auto t : std::vector<Target>(targets_)) t.fn(*this);
  if (state == GestureState::Ended || state == GestureState::Cancelled)
    state_ = GestureState::Possible;
  return true;
}

}  // namespace ql::ui
