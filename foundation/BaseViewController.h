#pragma once
// The base of every screen of the app: on loading it switches the side deck's panning off (through
// a hook the shell sets at start-up, so this layer needs no shell), and it tells a screen whether
// it is leaving its navigation stack rather than being covered.
#include <functional>

#include "platform/ui/ViewController.h"

namespace ql {

class BaseViewController : public ui::ViewController {
 public:
  using DeckEnabler = std::function<void(bool enabled)>;
  // The shell's side deck: switched on or off by screens.
  static void setDeckEnabler(DeckEnabler enabler);

  void viewDidLoad() override;
  // True exactly when this screen is no longer among its navigation controller's screens.
  bool isPopController() const;
  std::string screenName() const override { return "BaseViewController"; }

 protected:
  // Switches the side deck's gestures (screens that allow the panel switch them on when shown).
  static void setDeckGestures(bool enabled);
};

// The main tab frame as the navigation helpers see it: found on the stack and told its tab.
class MainFrame {
 public:
  virtual ~MainFrame() = default;
  virtual void selectTabBar(size_t index) = 0;
};

}  // namespace ql
