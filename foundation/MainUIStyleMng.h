#pragma once
// The app's navigation-bar and tab-bar looks: the main header look, the seasonal header look,
// the white tab bar and a tab item in its own colours. One shared instance, main loop only.
#include <string>

#include "platform/ui/Bars.h"
#include "platform/ui/TabBarController.h"

namespace ql {

class MainUIStyleMng {
 public:
  static MainUIStyleMng& sharedInstance();
  // "head_nav_bg_1" with 2-point caps, black style, white tint, bold 19 titles, and back-button
  // titles moved out of sight app-wide.
  void setNavigationBarStyle(ui::NavigationBar& bar);
  // "bg_top_640" as it is, black style, back titles moved out of sight; tint and font unchanged.
  void setNavigationBarStyleChunjie2017(ui::NavigationBar& bar);
  void setTabBarStyle(ui::TabBar& tabBar);
  ui::TabBarItem& setTabBarItem(ui::TabBarItem& item, const std::string& image,
                                const std::string& imageSel, const ui::TextAttributes& normalAttrs,
                                const ui::TextAttributes& selectedAttrs);
};

}  // namespace ql
