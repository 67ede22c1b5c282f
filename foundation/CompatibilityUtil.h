#pragma once
// The places where screens differ between the older system generation (version 6) and the newer
// one, read from the device profile's system version; plus turning a photo upright and finding
// the screen the user is looking at. Class-wide, stateless, main loop only.
#include <memory>
#include <string>

#include "platform/ui/Image.h"

namespace ql {

namespace ui {
class Button;
class Label;
class NavigationController;
class TableView;
class TextView;
class ViewController;
struct TabBarItem;
}  // namespace ui

class CompatibilityUtil {
 public:
  // The system version text read as a number ("7.1.2" reads 7.1) lies in [6, 7).
  static bool isVersion6();

  static void setTabBarItem(ui::TabBarItem& item, const std::string& image,
                            const std::string& imageSel);
  static void setNavigationControllerStyle(ui::NavigationController& nav);
  static void setImagePickerStyle(ui::ViewController& picker);
  static void setTableViewStyle(ui::TableView& table);
  static void setCustomBackButtonStyle(ui::Button& button);
  static void setTextViewPlaceholderStyle(ui::Label& label, ui::TextView& textView);

  // The picture redrawn upright at scale 1 with as many pixels as it has points; an upright
  // picture comes back as the same object.
  static ui::ImagePtr fixImageOrientation(const ui::ImagePtr& image);
  // The key window (or, when it is not at the normal level, the first normal-level window);
  // its first subview's screen, else its root screen.
  static std::shared_ptr<ui::ViewController> getCurrentViewController();
};

}  // namespace ql
