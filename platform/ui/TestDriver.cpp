/*
 * Acts out user input against live views so tests go through the same paths a person would. Taps
 * are hit-tested at a view's on-screen centre after pending layout passes run. The dispatcher then
 * walks from the hit view up its superviews to the first thing that handles a tap: an enabled
 * control, a text view, a tap recogniser, or a table or collection cell. Gestures fire the first
 * matching enabled recogniser found on that same upward walk. Text helpers focus the input first
 * and then call its editing methods. Scrolling, pull-to-refresh, table, bar and alert helpers call
 * the views' user-level entry points directly.
 */
#include "platform/ui/TestDriver.h"

#include "platform/ui/EditMenu.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideDeckController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ql::ui::driver {

namespace {

// Converts the bounds centre to window coordinates, then adds the window frame origin to give a
// screen point for Window::hitTestScreen.
Point screenCenter(const View& v) {
  Point c = v.convertPointTo({v.bounds().midX(), v.bounds().midY()}, nullptr);
  if (auto w = v.window()) c = {c.x + w->frame().x(), c.y + w->frame().y()};
  return c;
}

template <class G>
std::shared_ptr<G> recogniser(const View& v) {
  for (auto& g : v.gestureRecognizers())
    if (auto typed = std::dynamic_pointer_cast<G>(g); typed && typed->isEnabled()) return typed;
  return nullptr;
}

// The nearest handler of a tap from the hit view up.
bool dispatchTap(View::Ptr hit, Point screen) {
  // Disabled controls fall through, and the walk keeps climbing to their superviews.
  for (View::Ptr v = hit; v; v = v->superview()) {
    if (auto c = std::dynamic_pointer_cast<Control>(v); c && c->isEnabled()) {
      // A tapped text field is only focused; it gets no touch-down or touch-up.
      if (auto tf = std::dynamic_pointer_cast<TextField>(c)) return tf->becomeFirstResponder();
      c->touchDown();
      c->touchUp(true);
      // A switch receives its touch events first, then flips its value.
      if (auto s = std::dynamic_pointer_cast<Switch>(c)) s->toggle();
      return true;
    }
    if (auto tv = std::dynamic_pointer_cast<TextView>(v)) return tv->becomeFirstResponder();
    // The recogniser fires once in the Ended state, with the tap point offset by the view's origin
    // as convertPointTo reports it.
    if (auto g = recogniser<TapGestureRecognizer>(*v)) {
      Point local = v->convertPointTo({0, 0}, nullptr);
      return g->fire(GestureState::Ended, {screen.x - local.x, screen.y - local.y});
    }
    // A cell tap selects its row only when the cell sits directly inside a table that can map it
    // back to an index path.
    if (auto cell = std::dynamic_pointer_cast<TableViewCell>(v))
      if (auto table = std::dynamic_pointer_cast<TableView>(cell->superview()))
        if (auto ip = table->indexPathForCell(*cell)) return table->userSelectRow(*ip);
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v))
      if (auto cv = std::dynamic_pointer_cast<CollectionView>(cell->superview()))
        if (auto ip = cv->indexPathForCell(*cell)) return cv->userSelectItem(*ip);
  }
  return false;
}

// Typing goes key by key: each character (a whole UTF-8 sequence) is its own change.
std::vector<std::string> keys(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

bool tapPoint(Point screenPoint) {
  // Runs pending passes first, so the hit test sees current frames and visibility.
  View::runPendingPasses();
  auto hit = Window::hitTestScreen(screenPoint);
  return hit && dispatchTap(hit, screenPoint);
}

bool reaches(const View::Ptr& view) {
  if (!view || !view->window()) return false;
  View::runPendingPasses();
  auto hit = Window::hitTestScreen(screenCenter(*view));
  return hit && hit->isDescendantOf(view.get());
}

bool tap(const View::Ptr& view) {
  if (!view || !view->window()) return false;
  View::runPendingPasses();
  Point p = screenCenter(*view);
  auto hit = Window::hitTestScreen(p);
  // The view must be hit there (or contain what is), else the tap lands elsewhere.
  if (!hit || !hit->isDescendantOf(view.get())) {
    // When the hit view is not inside the target, the tap still counts if the target sits inside
    // the hit view and ignores interaction, such as a label inside a button. The tap then goes
    // from the hit view.
    if (!(view->isDescendantOf(hit.get()) && !view->isUserInteractionEnabled())) return false;
  }
  return dispatchTap(hit, p);
}

bool press(const std::shared_ptr<Control>& c) {
  if (!reaches(c)) return false;
  c->touchDown();
  // The press succeeds only if the control turned highlighted on touch-down.
  return c->isHighlighted();
}

bool release(const std::shared_ptr<Control>& c, bool inside) {
  if (!c) return false;
  c->touchUp(inside);
  return true;
}

void dragExit(const std::shared_ptr<Control>& c) { c->dragExit(); }
void dragEnter(const std::shared_ptr<Control>& c) { c->dragEnter(); }

bool longPress(const View::Ptr& view) {
  if (!reaches(view)) return false;
  for (View::Ptr v = Window::hitTestScreen(screenCenter(*view)); v; v = v->superview())
    if (auto g = recogniser<LongPressGestureRecognizer>(*v)) {
      Point c{v->bounds().midX(), v->bounds().midY()};
      bool began = g->fire(GestureState::Began, c);
      // Ended fires only when the recogniser accepted Began.
      if (began) g->fire(GestureState::Ended, c);
      return began;
    }
  return false;
}

bool swipe(const View::Ptr& view, SwipeDirection direction) {
  if (!reaches(view)) return false;
  for (View::Ptr v = Window::hitTestScreen(screenCenter(*view)); v; v = v->superview())
    for (auto& g : v->gestureRecognizers())
      if (auto s = std::dynamic_pointer_cast<SwipeGestureRecognizer>(g);
          s && s->isEnabled() && s->direction == direction)
        return s->fire(GestureState::Ended, {v->bounds().midX(), v->bounds().midY()});
  return false;
}

bool pan(const View::Ptr& view, Point translation, Point velocity) {
  if (!reaches(view)) return false;
  for (View::Ptr v = Window::hitTestScreen(screenCenter(*view)); v; v = v->superview())
    if (auto g = recogniser<PanGestureRecognizer>(*v)) {
      Point c{v->bounds().midX(), v->bounds().midY()};
      // Translation is zeroed before Began, so the start sees no movement. The requested
      // translation and velocity apply only to Changed and Ended.
      g->translation = {};
      if (!g->fire(GestureState::Began, c)) return false;
      g->translation = translation;
      g->velocity = velocity;
      g->fire(GestureState::Changed, c);
      g->fire(GestureState::Ended, c);
      return true;
    }
  return false;
}

void touch(const View::Ptr& view, TouchPhase phase, Point local) {
  if (!view) return;
  switch (phase) {
    case TouchPhase::Began:
      view->touchesBegan(local);
      break;
    case TouchPhase::Moved:
      view->touchesMoved(local);
      break;
    case TouchPhase::Ended:
      view->touchesEnded(local);
      break;
    case TouchPhase::Cancelled:
      view->touchesCancelled(local);
      break;
  }
}

bool focus(const View::Ptr& input) { return input && input->becomeFirstResponder(); }

bool type(const View::Ptr& input, const std::string& text) {
  if (!focus(input)) return false;
  if (auto f = std::dynamic_pointer_cast<TextField>(input)) {
    bool all = true;
    // The insert comes before `&& all` so every key is still sent after a refused one. The result
    // is false if any key was refused.
    for (const auto& key : keys(text)) all = f->insertText(key) && all;
    return all;
  }
  if (auto t = std::dynamic_pointer_cast<TextView>(input)) {
    bool all = true;
    for (const auto& key : keys(text)) all = t->insertText(key) && all;
    return all;
  }
  return false;
}

bool deleteBackward(const View::Ptr& input) {
  if (!focus(input)) return false;
  if (auto f = std::dynamic_pointer_cast<TextField>(input)) return f->deleteBackward();
  if (auto t = std::dynamic_pointer_cast<TextView>(input)) return t->deleteBackward();
  return false;
}

bool replace(const View::Ptr& input, TextRange range, const std::string& text) {
  if (!focus(input)) return false;
  if (auto f = std::dynamic_pointer_cast<TextField>(input)) return f->replace(range, text);
  if (auto t = std::dynamic_pointer_cast<TextView>(input)) return t->replace(range, text);
  return false;
}

bool paste(const View::Ptr& input, const std::string& text) {
  if (!focus(input)) return false;
  // A paste inserts the whole text in one call, giving one change instead of one per key.
  if (auto f = std::dynamic_pointer_cast<TextField>(input)) return f->insertText(text);
  if (auto t = std::dynamic_pointer_cast<TextView>(input)) return t->insertText(text);
  return false;
}

// Unlike the other text helpers, this one does not focus first, so it returns false when the input
// is not already editing.
bool pressReturn(const View::Ptr& input) {
  if (auto f = std::dynamic_pointer_cast<TextField>(input)) return f->pressReturn();
  if (auto t = std::dynamic_pointer_cast<TextView>(input)) return t->pressReturn();
  return false;
}

bool clear(const std::shared_ptr<TextField>& field) { return field && field->pressClear(); }

bool turnPicker(const std::shared_ptr<PickerView>& p, int row, int component) {
  return p && p->userTurn(row, component);
}

bool toggle(const std::shared_ptr<Switch>& s) {
  // Flipping a switch requires a tap at its centre to reach it.
  if (!s || !reaches(s)) return false;
  s->toggle();
  return true;
}

void drag(const std::shared_ptr<ScrollView>& s, Point translation, Point velocity) {
  if (s) s->userDrag(translation, velocity);
}

bool pullHeader(const std::shared_ptr<ScrollView>& s) {
  if (!s || !s->refreshHeader()) return false;
  bool before = s->refreshHeader()->isRefreshing();
  double distance = s->refreshHeader()->triggerDistance + 10;
  // Drags down by the distance to the top limit plus the trigger distance plus 10. For example, at
  // the top limit with a 60-point trigger, the drag is 70.
  s->userDrag({0, s->contentOffset().y - s->minOffset().y + distance});
  // True only when this pull started a refresh, not when one was already running.
  return !before && s->refreshHeader()->isRefreshing();
}

bool pullFooter(const std::shared_ptr<ScrollView>& s) {
  if (!s || !s->refreshFooter()) return false;
  bool before = s->refreshFooter()->isRefreshing();
  // Drags up past the bottom limit by 20 points.
  s->userDrag({0, -(s->maxOffset().y - s->contentOffset().y + 20)});
  return !before && s->refreshFooter()->isRefreshing();
}

bool selectRow(const std::shared_ptr<TableView>& t, IndexPath ip) {
  if (!t) return false;
  // An off-screen row is scrolled into view without animation first, so the selection happens on a
  // row that shows.
  if (!t->cellForRow(ip)) t->scrollToRow(ip, ScrollPosition::None, false);
  return t->userSelectRow(ip);
}

bool selectItem(const std::shared_ptr<CollectionView>& c, ItemPath ip) {
  auto cell = c ? c->cellForItem(ip) : nullptr;
  return cell && tap(cell);
}

bool swipeDelete(const std::shared_ptr<TableView>& t, IndexPath ip) {
  if (!t || !t->userSwipeRow(ip)) return false;
  return t->userConfirmDelete();
}

std::optional<int> touchIndexTitle(const std::shared_ptr<TableView>& t, int index) {
  return t ? t->userTouchIndexTitle(index) : std::nullopt;
}

bool tapTab(const std::shared_ptr<TabBarController>& tabs, size_t index) {
  return tabs && tabs->tapTab(index);
}

bool tapBack(const std::shared_ptr<NavigationController>& nav) { return nav && nav->tapBack(); }

bool tapBarItem(const std::shared_ptr<BarButtonItem>& item) {
  if (!item || !item->enabled) return false;
  // A custom view that is a control gets a touch-down and an inside touch-up in place of the
  // item's own tap.
  if (item->customView)
    if (auto c = std::dynamic_pointer_cast<Control>(item->customView)) {
      c->touchDown();
      c->touchUp(true);
      return true;
    }
  item->tap();
  return true;
}

bool openSidePanel(const std::shared_ptr<SideDeckController>& deck) {
  // Opening needs gestures enabled and a left panel; the result is whether the deck reports itself
  // open afterwards.
  if (!deck || !deck->gesturesEnabled || !deck->left()) return false;
  deck->open(true);
  return deck->isOpen();
}

AlertView::Ptr topAlert() { return AlertView::top(); }
ActionSheet::Ptr topSheet() { return ActionSheet::top(); }

bool pressAlert(int index) {
  auto a = topAlert();
  return a && a->press(index);
}

bool pressSheet(int index) {
  auto s = topSheet();
  return s && s->press(index);
}

bool chooseMenuItem(const std::string& title) { return EditMenu::shared().choose(title); }

Hud::Ptr topHud(const View::Ptr& view) {
  View::Ptr on = view ? view : std::static_pointer_cast<View>(Window::keyWindow());
  auto huds = Hud::allFor(on);
  // Searches allFor's list from its end and returns the first one still showing.
  for (auto it = huds.rbegin(); it != huds.rend(); ++it)
    if ((*it)->isShowing()) return *it;
  return nullptr;
}

}  // namespace ql::ui::driver
