#pragma once
// The side deck around the app's navigation stack: the navigation controller in the centre and no
// left panel, side width 85, no shadow, gestures off until a screen switches them on. Screens
// switch the gestures with `setEnabled` and name the view a pan may start on. Should a panel ever
// be opened, the centre takes no touches while it is open and a tap on it closes the panel (the
// kit's deck does that). Main loop only.
#include "platform/ui/SideDeckController.h"

namespace ql {

class DeckContainer : public ui::SideDeckController {
 public:
  static constexpr double kSideWidth = 85;

  // A deck with `center` in the middle and the settings above.
  static std::shared_ptr<DeckContainer> make(const ui::ViewController::Ptr& center);

  void setEnabled(bool enabled) { gesturesEnabled = enabled; }
  bool isEnabled() const { return gesturesEnabled; }
  // The one view pans may start on (none: pans start nowhere).
  void setPanningView(const ui::View::Ptr& view) { panningView = view; }
  void closeLeftView(bool animated = true) { close(animated); }
  // Opens the left panel, or closes it when open (without a panel: nothing).
  void toggleLeftView();

  std::string screenName() const override { return "DeckContainer"; }
};

}  // namespace ql
