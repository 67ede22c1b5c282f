#pragma once
// Animations on the main loop's clock, every one recorded (view, kind, key, duration, targets,
// parameters) so tests read what moved. Nothing moves unless the clock does.
//  - Block animations set their targets at once; the completion runs when the clock passes
//    delay + duration, or with finished=false when another animation of the same property of
//    the same view replaces it.
//  - Springs reach their target and complete when the clock passes the settle time
//    (kSpringSettleSeconds at the default speed 12, scaled by 12 / speed).
//  - Timed animations and transitions complete after their duration.
//  - A zero duration, or animations turned off, applies and completes at once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ql::ui {

class View;
}  // namespace ql::ui
namespace ql::platform {
class Timer;
}
namespace ql::ui {

inline constexpr double kSpringSettleSeconds = 0.6;
inline constexpr double kSpringDefaultSpeed = 12;
inline constexpr double kSpringDefaultBounciness = 4;
inline constexpr double kSpringDefaultStiffness = 100;
inline constexpr double kSpringDefaultDamping = 10;

struct AnimationRecord {
  uint64_t id = 0;
  std::weak_ptr<View> view;  // the first view touched (block animations may touch several)
  std::string kind;          // "block", "spring", "basic", "genieOut", "genieIn", "crossDissolve",
                             // "particlePop", "transition"
  std::string key;           // block: its name; spring and basic: the key it was added under
  double duration = 0;
  double delay = 0;
  std::vector<std::pair<std::string, std::string>> targets;  // property -> target as text
  std::map<std::string, double> params;                      // velocity, bounciness, ...
  bool completed = false;
  bool finished = false;  // the flag the completion got
};

// A spring of a view property towards a target.
struct SpringAnimation {
  enum class Property { ScaleXY, CenterX, Frame };
  Property property = Property::ScaleXY;
  std::vector<double> toValue;   // ScaleXY {sx, sy}; CenterX {x}; Frame {x, y, w, h}
  std::vector<double> velocity;  // per component
  double bounciness = kSpringDefaultBounciness;
  double speed = kSpringDefaultSpeed;
  std::function<void(bool finished)> completion;
};

// A timed animation of a key path ("transform.scale", "transform.rotation", "bounds.size").
struct BasicAnimation {
  std::string keyPath;
  std::vector<double> from, to;
  double duration = 0.25;
  std::function<void(bool finished)> completion;
};

enum class GenieEdge { Top, Left, Bottom, Right };

class Animator {
 public:
  static Animator& shared();
  // Nothing recorded or running, as at process start (tests).
  static void reset() { shared() = Animator(); }

  const std::vector<AnimationRecord>& records() const { return records_; }
  const AnimationRecord* last(const std::string& kind = {}) const;
  void clearRecords() { records_.clear(); }
  size_t runningCount() const { return running_.size(); }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }

  // Block animation: runs `animations` now; properties set inside are the targets.
  void animate(double duration, double delay, const std::string& name,
               const std::function<void()>& animations, std::function<void(bool)> completion);
  // Called by view setters; inside a block it claims the property for the block.
  void noteChange(View& v, const std::string& property, const std::string& target);
  bool inBlock() const { return !capture_.empty(); }

  void addSpring(View& v, const SpringAnimation& spring, const std::string& key);
  void addBasic(View& v, const BasicAnimation& anim, const std::string& key);
  // Ends a spring or timed animation under a key (completion with finished=false).
  void removeAnimation(View& v, const std::string& key);
  bool hasAnimation(const View& v, const std::string& key) const;

  // The genie: the view collapses into (out) or grows from (in) a rectangle through an edge.
  void genie(View& v, bool out, Rect rect, GenieEdge edge, double duration,
             std::function<void()> completion);
  // A cross-dissolve transition over a view: changes in `animations` apply at once.
  void crossDissolve(View& v, double duration, const std::function<void()>& animations,
                     std::function<void(bool)> completion);
  // A recorded effect with no property change (particle pops, container transitions).
  void record(View* v, const std::string& kind, const std::string& key, double duration,
              std::map<std::string, double> params, std::function<void(bool)> completion);

 private:
  struct Running {
    uint64_t id;
    std::vector<std::pair<const View*, std::string>> claims;
    std::function<void(bool)> completion;
    std::function<void()> apply;  // springs apply their target when they settle
    std::shared_ptr<platform::Timer> timer;
  };
  struct Capture {
    std::vector<std::pair<std::weak_ptr<View>, std::pair<std::string, std::string>>> changes;
  };
  uint64_t start(AnimationRecord rec, std::vector<std::pair<const View*, std::string>> claims,
                 double seconds, std::function<void(bool)> completion,
                 std::function<void()> apply = {});
  void complete(uint64_t id, bool finished);
  AnimationRecord* find(uint64_t id);

  std::vector<AnimationRecord> records_;
  std::vector<Running> running_;
  std::vector<Capture> capture_;
  uint64_t nextId_ = 1;
  bool enabled_ = true;
};

}  // namespace ql::ui
