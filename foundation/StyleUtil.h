#pragma once
// The house toolbox with which screens lay out and dress their views: frame and content-size
// setters (-1 keeps a value), character-wrapped text measuring, lines and separators, cell and
// table styles, the empty-list cell, navigation-bar buttons, text-field and search-bar styles,
// image above title and the navigation progress line. Also a view's width and height and the
// device's screen-size class. Class-wide, stateless, main loop only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Bars.h"
#include "platform/ui/View.h"

namespace ql {

namespace ui {
class Button;
class NavigationController;
class ScrollView;
class SearchBar;
class TableView;
class TableViewCell;
class TextField;
class ViewController;
}  // namespace ui

enum BarButtonPosition : int32_t { BarButtonPositionLeft = 0, BarButtonPositionRight = 1 };

class StyleUtil {
 public:
  static constexpr double kKeep = -1;  // keeps the current value

  static void setViewFrame(const ui::View::Ptr& view, double left, double top, double width,
                           double height);
  static void setViewLeft(const ui::View::Ptr& view, double left);
  static void setViewTop(const ui::View::Ptr& view, double top);
  static void setViewWidth(const ui::View::Ptr& view, double width);
  static void setViewHeight(const ui::View::Ptr& view, double height);
  static void setViewOrigin(const ui::View::Ptr& view, double left, double top);
  static void setViewSize(const ui::View::Ptr& view, double width, double height);
  // Height and y.
  static void setViewFrame(const ui::View::Ptr& view, double height, double top);
  static void setContentSizeFrame(const std::shared_ptr<ui::ScrollView>& view, double width,
                                  double height);
  static void setContentSizeWidth(const std::shared_ptr<ui::ScrollView>& view, double width);
  static void setContentSizeHeight(const std::shared_ptr<ui::ScrollView>& view, double height);

  // Wraps by characters. No font: system 17; a zero size: screen width by screen height - 64.
  static ui::Size getTextSize(const std::string& text, const std::optional<ui::Font>& font,
                              ui::Size maxSize = {});

  // A plain view added to the parent: the colour, else the "bg_list_line" pattern. On a tablet
  // a height of exactly 0.5 becomes 1.
  static ui::View::Ptr drawLine(const ui::View::Ptr& parent, ui::Rect frame,
                                const std::optional<ui::Color>& color = std::nullopt);
  // A filled layer (border as wide as the frame is high) added to the view's layer.
  static ui::Sublayer addSeparatorLine(const ui::View::Ptr& view, ui::Rect frame,
                                       const std::optional<ui::Color>& color = std::nullopt);

  static void setTableViewCellStyle(const std::shared_ptr<ui::TableViewCell>& cell);
  // Line views stay visible while their cell is selected; the list ends at its first absent view.
  static void setTableViewCellLineSelectedStyle(const std::vector<ui::View::Ptr>& views);
  static void setTableViewStyle(const std::shared_ptr<ui::TableView>& table);
  // The press of a card-like row: its content shrinks to 0.95 while highlighted, over 0.1 s,
  // under the animation key `key`.
  static void pressRow(ui::View& content, bool highlighted, const char* key);
  static std::shared_ptr<ui::TableViewCell> getEmptyTableCell(
      const std::string& text, const std::optional<ui::Color>& color = std::nullopt);

  // Bordered bar buttons on the left (position 0) or right (any other) item, replacing it.
  static ui::BarButtonItem::Ptr addBarButton(const std::shared_ptr<ui::ViewController>& controller,
                                             const std::string& title,
                                             std::function<void(ui::ViewController&)> action,
                                             int32_t position);
  // Icon buttons; the caller sets their action.
  static ui::BarButtonItem::Ptr addShareButton(
      const std::shared_ptr<ui::ViewController>& controller, int32_t position);
  static ui::BarButtonItem::Ptr addRefreshButton(
      const std::shared_ptr<ui::ViewController>& controller, int32_t position);
  static ui::BarButtonItem::Ptr addSettingButton(
      const std::shared_ptr<ui::ViewController>& controller, int32_t position);

  // The house text-field style; the list ends at its first absent field.
  static void setTextFieldNormalStyle(const std::vector<std::shared_ptr<ui::TextField>>& fields);
  static void setTextFieldHighlightedStyle(const std::shared_ptr<ui::TextField>& field);
  // The house search bar, without autocorrection; returns its cancel button (none without a bar).
  static std::shared_ptr<ui::Button> setSearchBarButtonStyle(
      const std::shared_ptr<ui::SearchBar>& searchBar);
  static void centerButtonContent(const std::shared_ptr<ui::Button>& button, int32_t spacing);

  static void showLoadingBar(const std::shared_ptr<ui::NavigationController>& nav);
  static void showLoadingBar(const std::shared_ptr<ui::NavigationController>& nav,
                             const std::string& title);
  static void hideLoadingBar(const std::shared_ptr<ui::NavigationController>& nav);
};

// A view's width and height in single precision.
class UIViewFrame {
 public:
  static float width(const ui::View& view) { return static_cast<float>(view.width()); }
  static float height(const ui::View& view) { return static_cast<float>(view.height()); }
};

enum Resolution : uint64_t {
  ResolutionPhone480 = 1,
  ResolutionPhone960 = 2,
  ResolutionPhone1136 = 3,
  ResolutionPhone1334 = 4,
  ResolutionPhoneLarge = 5,
  ResolutionPad = 10,
  ResolutionPadScaled = 11,
};

// The screen-size class from the device profile (a screen scale of 0 reports no scale).
class UIDeviceResolutions {
 public:
  static Resolution currentResolution();
  static bool isRunningOniPhone();
};

}  // namespace ql
