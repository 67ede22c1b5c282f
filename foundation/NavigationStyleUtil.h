#pragma once
// A screen's own title view (a 64-point strip with a centred white title and, on request, a
// "返回" text button) returned as its parts; and a push whose next back button reads "返回".
#include <memory>

#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace ql {

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

enum NavigationItemType : int32_t {
  NavigationItemTypePlain = 0,       // title only, system back button hidden
  NavigationItemTypeBack = 1,        // title and an own "返回" button, system back hidden
  NavigationItemTypeSystemBack = 2,  // (and any other value) title only, system back shown
};

// The parts of a custom title view.
struct NavigationItemWraper {
  ui::View::Ptr navigationItemView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Button> leftBtn;   // type 1 only; no action attached
  std::shared_ptr<ui::Button> rightBtn;  // free for the caller
};

class NavigationStyleUtil {
 public:
  static std::shared_ptr<NavigationItemWraper> m_InitNavigationItem(ui::NavigationItem& item,
                                                                    int32_t type);
  static void pushViewController(const std::shared_ptr<ui::NavigationController>& nav,
                                 ui::NavigationItem& navigationItem,
                                 const std::shared_ptr<ui::ViewController>& viewController,
                                 bool animated);
};

}  // namespace ql
