#pragma once
// What a user does, for tests: taps (hit-tested, so hidden, transparent, non-interactive and
// covered views are not reached), presses and drags, gestures, raw touches, typing, pickers,
// switches, scrolling and pulling, table rows, tabs, the back item, alerts, sheets, menus, the
// side panel; and finding the top alert, sheet or HUD.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Alert.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql::ui {
class NavigationController;
class TabBarController;
class SideDeckController;
class BarButtonItem;
}  // namespace ql::ui

namespace ql::ui::driver {

// A tap at a screen point: the control, table row or tap recogniser under it (nearest first).
bool tapPoint(Point screenPoint);
// A tap at the centre of a view; false when something else is hit there.
bool tap(const View::Ptr& view);
// Whether a tap at the view's centre reaches it (or a view inside it).
bool reaches(const View::Ptr& view);
// Press and release a control (with drag-exit / drag-enter in between when asked).
bool press(const std::shared_ptr<Control>& c);
bool release(const std::shared_ptr<Control>& c, bool inside = true);
void dragExit(const std::shared_ptr<Control>& c);
void dragEnter(const std::shared_ptr<Control>& c);
bool longPress(const View::Ptr& view);
bool swipe(const View::Ptr& view, SwipeDirection direction);
bool pan(const View::Ptr& view, Point translation, Point velocity = {});
enum class TouchPhase { Began, Moved, Ended, Cancelled };
void touch(const View::Ptr& view, TouchPhase phase, Point local);

// Text: focus the input (false when refused), then type, delete, paste, return, clear.
bool focus(const View::Ptr& input);
bool type(const View::Ptr& input, const std::string& text);
bool deleteBackward(const View::Ptr& input);
bool replace(const View::Ptr& input, TextRange range, const std::string& text);
bool paste(const View::Ptr& input, const std::string& text);
bool pressReturn(const View::Ptr& input);
bool clear(const std::shared_ptr<TextField>& field);

bool turnPicker(const std::shared_ptr<PickerView>& p, int row, int component = 0);
bool toggle(const std::shared_ptr<Switch>& s);
void drag(const std::shared_ptr<ScrollView>& s, Point translation, Point velocity = {});
bool pullHeader(const std::shared_ptr<ScrollView>& s);
bool pullFooter(const std::shared_ptr<ScrollView>& s);

bool selectRow(const std::shared_ptr<TableView>& t, IndexPath ip);
// A tap on an item's cell; false when the item does not show.
bool selectItem(const std::shared_ptr<CollectionView>& c, ItemPath ip);
// Swipe and press delete; false when the row cannot be deleted.
bool swipeDelete(const std::shared_ptr<TableView>& t, IndexPath ip);
std::optional<int> touchIndexTitle(const std::shared_ptr<TableView>& t, int index);

bool tapTab(const std::shared_ptr<TabBarController>& tabs, size_t index);
bool tapBack(const std::shared_ptr<NavigationController>& nav);
bool tapBarItem(const std::shared_ptr<BarButtonItem>& item);
bool openSidePanel(const std::shared_ptr<SideDeckController>& deck);

AlertView::Ptr topAlert();
ActionSheet::Ptr topSheet();
bool pressAlert(int index);
bool pressSheet(int index);
bool chooseMenuItem(const std::string& title);
// The HUD showing on a view (the key window when none), newest first.
Hud::Ptr topHud(const View::Ptr& view = nullptr);

}  // namespace ql::ui::driver
