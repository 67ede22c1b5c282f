/*
 * Keeps a process-wide list of every HUD shown, one record per showing, and refreshes each record
 * from its HUD's fields. A HUD finds its record through the index stored at show. It trusts that
 * index only if the slot still points back to it, since resetRecords can empty the list while HUDs
 * are on screen. Records are synced when read through records() and once more on hide, so a hidden
 * HUD's record keeps its last texts.
 */
#include "platform/ui/Hud.h"

namespace ql::ui {

namespace {
std::vector<HudRecord>& recordList() {
  static std::vector<HudRecord> r;
  return r;
}
const char* modeName(HudMode m) {
  switch (m) {
    case HudMode::Indeterminate:
      return "spinner";
    case HudMode::Text:
      return "text";
    case HudMode::CustomView:
      return "custom";
  }
  return "";
}
}  // namespace

Hud::Hud(Rect frame) : View(frame) {}

Hud::Ptr Hud::forView(const View::Ptr& view) {
  auto hud = std::make_shared<Hud>(view ? view->bounds() : Rect{});
  hud->setHidden(true);
  return hud;
}

Hud::Ptr Hud::showAddedTo(const View::Ptr& view, bool animated) {
  auto hud = forView(view);
  if (view) view->addSubview(hud);
  hud->removeFromSuperViewOnHide = true;
  hud->show(animated);
  return hud;
}

std::vector<Hud::Ptr> Hud::allFor(const View::Ptr& view) {
  std::vector<Ptr> out;
  if (!view) return out;
  for (auto& s : view->subviews())
    if (auto h = std::dynamic_pointer_cast<Hud>(s)) out.push_back(h);
  return out;
}

int Hud::hideAllFor(const View::Ptr& view, bool animated) {
  auto huds = allFor(view);
  for (auto& h : huds) {
    // Each HUD found is set to leave its view, so none stays behind as a hidden subview.
    h->removeFromSuperViewOnHide = true;
    h->hide(animated);
  }
  return static_cast<int>(huds.size());
}

HudRecord* Hud::ownRecord() {
  // The records may have been reset while this hud was showing: then it has none.
  auto& list = recordList();
  if (!record_ || *record_ >= list.size() || list[*record_].hud.lock().get() != this) return nullptr;
  return &list[*record_];
}

void Hud::sync() {
  auto* own = ownRecord();
  if (!own) return;
  auto& r = *own;
  r.mode = mode;
  r.label = labelText;
  r.detail = detailsLabelText;
  r.yOffset = yOffset;
  r.takesTouches = isUserInteractionEnabled();
}

std::vector<HudRecord> Hud::records() {
  for (auto& r : recordList())
    if (auto h = r.hud.lock())
      if (h->showing_) h->sync();
  return recordList();
}

void Hud::resetRecords() { recordList().clear(); }

void Hud::show(bool) {
  if (showing_) return;
  showing_ = true;
  setHidden(false);
  // The HUD takes its parent's whole bounds at every show.
  if (auto parent = superview()) setFrame(parent->bounds());
  if (dimBackground && !dimmingView_) {
    dimmingView_ = std::make_shared<View>(bounds());
    dimmingView_->setBackgroundColor(Color::rgba(0, 0, 0, kDimAlpha));
    dimmingView_->autoresizingMask = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;
    // Index 0 puts the dimming view under the HUD's other subviews.
    insertSubview(dimmingView_, 0);
  } else if (!dimBackground && dimmingView_) {
    dimmingView_->removeFromSuperview();
    dimmingView_.reset();
  }
  HudRecord r;
  r.hud = std::static_pointer_cast<Hud>(shared_from_this());
  r.on = superview();
  r.shownAt = platform::MainLoop::main().now();
  recordList().push_back(r);
  // A show while already showing returns early above, so each showing period adds exactly one
  // record.
  record_ = recordList().size() - 1;
  sync();
}

void Hud::hide(bool) {
  // Any pending delayed hide is cancelled, so the timer does not repeat an explicit hide later.
  if (hideTimer_) hideTimer_->invalidate();
  hideTimer_.reset();
  if (!showing_) return;
  // Syncing before showing_ is cleared stores the final texts, since records() skips HUDs that are
  // not showing.
  sync();
  showing_ = false;
  if (auto* r = ownRecord()) r->hiddenAt = platform::MainLoop::main().now();
  setHidden(true);
  if (removeFromSuperViewOnHide) removeFromSuperview();
}

void Hud::hide(bool animated, double afterDelay) {
  if (hideTimer_) hideTimer_->invalidate();
  // The timer holds the HUD weakly, so it neither keeps a dropped HUD alive nor hides it. A new
  // delayed hide replaces the old one.
  std::weak_ptr<Hud> weak = std::static_pointer_cast<Hud>(shared_from_this());
  hideTimer_ =
      platform::MainLoop::main().schedule(afterDelay, false, [weak, animated](platform::Timer&) {
        if (auto h = weak.lock()) h->hide(animated);
      });
}

void Hud::describeProperties(std::vector<std::string>& out) const {
  out.push_back(std::string("mode=") + modeName(mode));
  if (!labelText.empty()) out.push_back("label=\"" + labelText + "\"");
  if (!detailsLabelText.empty()) out.push_back("detail=\"" + detailsLabelText + "\"");
  if (yOffset != 0) out.push_back("yOffset=" + formatNumber(yOffset));
  if (dimBackground) out.push_back("dimmed");
  View::describeProperties(out);
}

}  // namespace ql::ui
