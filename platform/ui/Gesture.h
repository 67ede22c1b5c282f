#pragma once
// Gesture recognisers: tap, swipe by direction, long press (began, ended), pan (translation,
// velocity). Targets are held weakly; the test drivers trigger them through a hit-tested touch.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ql::ui {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, View&) { return true; }
  virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&,
                                                              GestureRecognizer&) {
    return false;
  }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  virtual ~GestureRecognizer() = default;

  // The action runs only while the target lives.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, std::function<void(T&, GestureRecognizer&)> fn) {
    std::weak_ptr<T> w = target;
    targets_.push_back({w, [w, fn](GestureRecognizer& g) {
                          if (auto t = w.lock()) fn(*t, g);
                        }});
  }
  // An action without a target object (the closure itself must capture weakly).
  void addAction(Action fn) { targets_.push_back({{}, std::move(fn)}); }

  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  GestureState state() const { return state_; }
  void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& d) { delegate_ = d; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  Point locationInView() const { return location_; }
  bool cancelsTouchesInView = true;

  // Delivers a recognised gesture in `state` at a point of its view: asks the delegate first
  // (should-receive-touch, then should-begin for the first state); true when the targets ran.
  bool fire(GestureState state, Point location);

 private:
  friend class View;
  struct Target {
    std::weak_ptr<void> object;
    Action fn;
  };
  std::weak_ptr<View> view_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<Target> targets_;
  bool enabled_ = true;
  GestureState state_ = GestureState::Possible;
  Point location_;
};

class TapGestureRecognizer : public GestureRecognizer {
 public:
  int numberOfTapsRequired = 1;
};

enum class SwipeDirection { Right = 1, Left = 2, Up = 4, Down = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  SwipeDirection direction = SwipeDirection::Right;
};

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  double minimumPressDuration = 0.5;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  Point translation;
  Point velocity;
};

}  // namespace ql::ui
