#pragma once
// A horizontal strip of text tabs with a coloured bar (the arrow) under the selected tab; it
// scrolls sideways when the tabs are wider than the screen, reports every selection through a
// callback (once already while it is made) and can be driven by swipes on another view.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ql {

class TabMenuView : public ui::View {
 public:
  using SelectBlock = std::function<void(long index)>;
  static constexpr double kHeight = 43;
  static constexpr double kTabHeight = 40;
  static constexpr double kMarginLeft = 28;

  // Menus: texts, or dictionaries whose "title" is the title. Selects `defaultIndex` (which
  // calls the block) before returning.
  static std::shared_ptr<TabMenuView> make(ui::Rect frame, const Json& menus, size_t defaultIndex,
                                           SelectBlock block);
  static std::shared_ptr<TabMenuView> make(ui::Rect frame, const Json& menus, SelectBlock block) {
    return make(frame, menus, 0, std::move(block));
  }
  explicit TabMenuView(ui::Rect frame) : ui::View(frame) {}

  // An index below 0 or past the last tab selects tab 0; the block runs even when unchanged.
  void selectedAtIndex(long index);
  void next();
  void prev();
  // Left swipes on the view select the next tab, right swipes the previous one.
  void setSwipeGestureOwner(const ui::View::Ptr& view);

  long currentIndex() const { return currentIndex_; }
  const std::vector<std::shared_ptr<ui::Label>>& tabItems() const { return tabItems_; }
  std::shared_ptr<ui::Label> current() const { return current_; }
  std::shared_ptr<ui::View> arrowLabel() const { return arrow_; }
  std::shared_ptr<ui::ScrollView> contentView() const { return content_; }
  bool autoScroll() const { return autoScroll_; }
  std::string className() const override { return "TabMenuView"; }

 private:
  void initSubViews();
  void moveArrow();

  SelectBlock selectBlock_;
  Json tabMenus_;
  size_t defaultIndex_ = 0;
  ui::Color tabTextColor_, tabTextSelColor_;
  std::vector<std::shared_ptr<ui::Label>> tabItems_;
  std::shared_ptr<ui::Label> current_;
  long currentIndex_ = 0;
  std::shared_ptr<ui::View> arrow_;
  std::shared_ptr<ui::ScrollView> content_;
  bool autoScroll_ = false;
};

}  // namespace ql
