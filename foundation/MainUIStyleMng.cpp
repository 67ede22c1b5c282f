/*
 * Applies the app's fixed looks to navigation bars, tab bars and tab items through a single
 * instance that is never destroyed. Both navigation looks also move back-button titles out of
 * sight through the shared appearance, which affects every bar, not only the one passed in.
 */
#include "foundation/MainUIStyleMng.h"

#include "platform/ui/Control.h"

namespace ql {
namespace {
void hideBackTitles() { ui::Appearance::shared().backButtonTitleOffset = {-300, 0}; }
}  // namespace

MainUIStyleMng& MainUIStyleMng::sharedInstance() {
  // Allocated once and never deleted, so the reference stays valid even during static destruction;
  // initialising a static local is thread-safe in C++.
  static MainUIStyleMng* instance = new MainUIStyleMng();
  return *instance;
}

void MainUIStyleMng::setNavigationBarStyle(ui::NavigationBar& bar) {
  bar.barStyle = ui::BarStyle::Black;
  bar.tintColor = ui::Color::white();
  bar.titleAttributes.font = ui::Font::boldSystem(19);
  bar.backgrounds[ui::BarMetrics::Default] = {"head_nav_bg_1", {2, 2, 2, 2}};
  hideBackTitles();
}

void MainUIStyleMng::setNavigationBarStyleChunjie2017(ui::NavigationBar& bar) {
  bar.backgrounds[ui::BarMetrics::Default] = {"bg_top_640", {}};
  bar.barStyle = ui::BarStyle::Black;
  hideBackTitles();
}

void MainUIStyleMng::setTabBarStyle(ui::TabBar& tabBar) {
  tabBar.setBackgroundColor(ui::Color::white());
}

ui::TabBarItem& MainUIStyleMng::setTabBarItem(ui::TabBarItem& item, const std::string& image,
                                              const std::string& imageSel,
                                              const ui::TextAttributes& normalAttrs,
                                              const ui::TextAttributes& selectedAttrs) {
  item.titleAttributes[ui::ControlState::Normal] = normalAttrs;
  item.titleAttributes[ui::ControlState::Selected] = selectedAttrs;
  item.image = image;
  item.selectedImage = imageSel;
  item.renderingMode = ui::RenderingMode::AlwaysOriginal;
  item.selectedRenderingMode = ui::RenderingMode::AlwaysOriginal;
  // Returns the same item so calls can be chained.
  return item;
}

}  // namespace ql
