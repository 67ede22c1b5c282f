/*
 * Runs every animation kind through start. Each entry point builds an AnimationRecord plus claims,
 * which are pairs of a view pointer and a tag. start ends any running animation that shares a
 * claim and appends the record. It then either applies and completes at once, or schedules a
 * main-loop timer that calls complete. complete drops the Running entry, cancels its timer,
 * applies the target only when finished, marks the record and calls the completion. Block
 * animations gather their targets through a stack of captures that noteChange fills.
 */
#include "platform/ui/Animation.h"

#include <algorithm>

#include "platform/loop/MainLoop.h"
#include "platform/ui/View.h"

namespace ql::ui {

namespace {
// Comma-separated formatNumber values in parentheses; an empty vector gives "()".
std::string vec(const std::vector<double>& v) {
  std::string s = "(";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + formatNumber(v[i]);
  return s + ")";
}
// Empty when the view isn't held by a shared_ptr, so its record's view is expired.
std::weak_ptr<View> weakOf(View& v) {
  return std::static_pointer_cast<View>(v.weak_from_this().lock());
}
}  // namespace

Animator& Animator::shared() {
  static Animator a;
  return a;
}

// Searches newest first; an empty kind matches any record.
const AnimationRecord* Animator::last(const std::string& kind) const {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (kind.empty() || it->kind == kind) return &*it;
  return nullptr;
}

AnimationRecord* Animator::find(uint64_t id) {
  for (auto& r : records_)
    if (r.id == id) return &r;
  return nullptr;
}

uint64_t Animator::start(AnimationRecord rec,
                         std::vector<std::pair<const View*, std::string>> claims, double seconds,
                         std::function<void(bool)> completion, std::function<void()> apply) {
  // Whatever runs on a claimed property of the same view is replaced: it ends unfinished.
  std::vector<uint64_t> replaced;
  // A match needs the same view pointer and the same tag; the break adds each running entry once.
  for (const auto& r : running_)
    for (const auto& c : r.claims)
      if (std::find(claims.begin(), claims.end(), c) != claims.end()) {
        replaced.push_back(r.id);
        break;
      }
  // Ended after the scan, because complete erases from running_ and would invalidate the loop.
  for (uint64_t id : replaced) complete(id, false);

  rec.id = nextId_++;
  uint64_t id = rec.id;
  records_.push_back(std::move(rec));
  // With animations disabled or non-positive seconds, this applies, marks the record completed and
  // finished, and calls completion(true); the animation never enters running_.
  if (!enabled_ || seconds <= 0) {
    if (apply) apply();
    if (auto* r = find(id)) r->completed = r->finished = true;
    if (completion) completion(true);
    return id;
  }
  Running run{id, std::move(claims), std::move(completion), std::move(apply), nullptr};
  // The timer completes by id, so an entry already replaced or removed makes it a no-op.
  run.timer = platform::MainLoop::main().schedule(
      seconds, false, [this, id](platform::Timer&) { complete(id, true); });
  running_.push_back(std::move(run));
  return id;
}

void Animator::complete(uint64_t id, bool finished) {
  auto it =
      std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.id == id; });
  if (it == running_.end()) return;
  // Erased before any callback, so callbacks may start or end animations without touching this
  // entry.
  Running run = std::move(*it);
  running_.erase(it);
  if (run.timer) run.timer->invalidate();
  // A replaced or removed spring never jumps to its target.
  if (finished && run.apply) run.apply();
  if (auto* r = find(id)) {
    r->completed = true;
    r->finished = finished;
  }
  if (run.completion) run.completion(finished);
}

void Animator::animate(double duration, double delay, const std::string& name,
                       const std::function<void()>& animations,
                       std::function<void(bool)> completion) {
  // A stack, so setters in a nested block land in the inner capture.
  capture_.emplace_back();
  if (animations) animations();
  Capture cap = std::move(capture_.back());
  capture_.pop_back();
  AnimationRecord rec;
  rec.kind = "block";
  rec.key = name;
  rec.duration = duration;
  rec.delay = delay;
  std::vector<std::pair<const View*, std::string>> claims;
  for (auto& [view, change] : cap.changes) {
    auto v = view.lock();
    if (!v) continue;
    if (rec.view.expired()) rec.view = v;
    rec.targets.push_back(change);
    claims.emplace_back(v.get(), change.first);
  }
  // The timer spans delay plus duration: 0.3 s after a 0.2 s delay ends at 0.5 s.
  start(std::move(rec), std::move(claims), duration + delay, std::move(completion));
}

void Animator::noteChange(View& v, const std::string& property, const std::string& target) {
  if (capture_.empty()) return;
  auto& changes = capture_.back().changes;
  // A property set twice in one block keeps one entry with the later value.
  for (auto& [view, change] : changes)
    if (view.lock().get() == &v && change.first == property) {
      change.second = target;  // the last value set in the block is the target
      return;
    }
  changes.push_back({weakOf(v), {property, target}});
}

void Animator::addSpring(View& v, const SpringAnimation& spring, const std::string& key) {
  AnimationRecord rec;
  rec.view = weakOf(v);
  rec.kind = "spring";
  rec.key = key;
  double speed = spring.speed > 0 ? spring.speed : kSpringDefaultSpeed;
  // Speed 24 gives 0.6 × 12 / 24 = 0.3 s; a non-positive speed falls back to 12, giving 0.6 s.
  rec.duration = kSpringSettleSeconds * kSpringDefaultSpeed / speed;
  static const char* names[] = {"scaleXY", "centerX", "frame"};
  rec.targets.push_back({names[static_cast<int>(spring.property)], vec(spring.toValue)});
  rec.params = {{"bounciness", spring.bounciness},
                {"speed", speed},
                {"stiffness", kSpringDefaultStiffness},
                {"damping", kSpringDefaultDamping}};
  for (size_t i = 0; i < spring.velocity.size(); ++i)
    rec.params["velocity" + std::to_string(i)] = spring.velocity[i];
  std::weak_ptr<View> weak = rec.view;
  // Holds the view weakly; a toValue with too few components changes nothing.
  auto apply = [weak, spring] {
    auto view = weak.lock();
    const auto& t = spring.toValue;
    if (!view) return;
    switch (spring.property) {
      case SpringAnimation::Property::ScaleXY:
        if (t.size() >= 2) view->setTransform(AffineTransform::scale(t[0], t[1]));
        break;
      case SpringAnimation::Property::CenterX:
        if (!t.empty()) view->setCenter({t[0], view->center().y});
        break;
      case SpringAnimation::Property::Frame:
        if (t.size() >= 4) view->setFrame({t[0], t[1], t[2], t[3]});
        break;
    }
  };
  // Read first, because rec is moved in the same call, whose argument order is unspecified.
  double d = rec.duration;
  // A later spring or basic animation under this key on this view replaces this one.
  start(std::move(rec), {{&v, "key:" + key}}, d, spring.completion, apply);
}

void Animator::addBasic(View& v, const BasicAnimation& anim, const std::string& key) {
  AnimationRecord rec;
  rec.view = weakOf(v);
  rec.kind = "basic";
  rec.key = key;
  rec.duration = anim.duration;
  rec.targets.push_back({anim.keyPath, vec(anim.from) + "->" + vec(anim.to)});
  // No apply is passed, so a basic animation only records.
  start(std::move(rec), {{&v, "key:" + key}}, anim.duration, anim.completion);
}

// Acts on the first match only, since complete erases from running_ and start keeps one running
// entry per claim.
void Animator::removeAnimation(View& v, const std::string& key) {
  for (const auto& r : running_)
    for (const auto& c : r.claims)
      if (c.first == &v && c.second == "key:" + key) {
        complete(r.id, false);
        return;
      }
}

bool Animator::hasAnimation(const View& v, const std::string& key) const {
  for (const auto& r : running_)
    for (const auto& c : r.claims)
      if (c.first == &v && c.second == "key:" + key) return true;
  return false;
}

void Animator::genie(View& v, bool out, Rect rect, GenieEdge edge, double duration,
                     std::function<void()> completion) {
  AnimationRecord rec;
  rec.view = weakOf(v);
  rec.kind = out ? "genieOut" : "genieIn";
  rec.duration = duration;
  static const char* edges[] = {"top", "left", "bottom", "right"};
  rec.targets.push_back({"rect", toString(rect)});
  rec.targets.push_back({"edge", edges[static_cast<int>(edge)]});
  // A new genie on this view replaces this one; the wrapper drops the finished flag.
  start(std::move(rec), {{&v, "genie"}}, duration, [completion](bool) {
    if (completion) completion();
  });
}

void Animator::crossDissolve(View& v, double duration, const std::function<void()>& animations,
                             std::function<void(bool)> completion) {
  // These changes apply at once, with no capture pushed by this call.
  if (animations) animations();
  AnimationRecord rec;
  rec.view = weakOf(v);
  rec.kind = "crossDissolve";
  rec.duration = duration;
  start(std::move(rec), {{&v, "transition"}}, duration, std::move(completion));
}

void Animator::record(View* v, const std::string& kind, const std::string& key, double duration,
                      std::map<std::string, double> params, std::function<void(bool)> completion) {
  AnimationRecord rec;
  if (v) rec.view = weakOf(*v);
  rec.kind = kind;
  rec.key = key;
  rec.duration = duration;
  rec.params = std::move(params);
  std::vector<std::pair<const View*, std::string>> claims;
  // With no view there are no claims, so nothing ever replaces this record.
  if (v) claims.emplace_back(v, kind + ":" + key);
  start(std::move(rec), std::move(claims), duration, std::move(completion));
}

}  // namespace ql::ui
