/*
 * Builds a horizontal strip of tappable text labels inside a scroll view, with a thin coloured bar
 * under the selected label. `make` stores the callback, menus, default index and colours, then
 * lays out the subviews only when there are menus. The layout step wires each label's tap to
 * `selectedAtIndex`, and ends by selecting the default index. Every selection, whether by tap, by
 * `next`/`prev` or by a swipe recognizer from `setSwipeGestureOwner`, goes through
 * `selectedAtIndex`. That method recolours the labels, animates the bar in `moveArrow` and then
 * calls the block.
 */
#include "foundation/TabMenuView.h"

#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/Gesture.h"

namespace ql {
namespace {
// A plain string is its own title; an object gives its string "title"; anything else gives an
// empty title, which still gets a tab of the minimum width.
std::string titleOf(const Json& menu) {
  if (menu.is_string()) return menu.get<std::string>();
  if (menu.is_object() && menu.contains("title") && menu["title"].is_string())
    return menu["title"].get<std::string>();
  return {};
}
}  // namespace

std::shared_ptr<TabMenuView> TabMenuView::make(ui::Rect frame, const Json& menus,
                                               size_t defaultIndex, SelectBlock block) {
  auto view = std::make_shared<TabMenuView>(frame);
  view->selectBlock_ = std::move(block);
  // A non-array `menus` is treated like an empty one, so no subviews are built and `content_`
  // stays null.
  view->tabMenus_ = menus.is_array() ? menus : Json::array();
  view->defaultIndex_ = defaultIndex;
  auto& colors = AppColor::sharedAppColor();
  view->tabTextColor_ = colors.colorWithString("#8e8e8e");
  view->tabTextSelColor_ = colors.colorWithString("#1AB0F5");
  // `initSubViews` calls `shared_from_this`, which works only once the view is owned by a
  // `shared_ptr`, so it has to run here after `make_shared` and not in the constructor.
  if (!view->tabMenus_.empty()) view->initSubViews();
  return view;
}

void TabMenuView::initSubViews() {
  setBackgroundColor(ui::Color::white());
  double screenWidth = ui::Screen::bounds().width();
  auto self = std::static_pointer_cast<TabMenuView>(shared_from_this());
  // A 0.5-high line at the bottom of the 43-high view, y 42.5.
  StyleUtil::drawLine(self, {0, kHeight - 0.5, screenWidth, 0.5});
  content_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, screenWidth, kHeight});
  content_->showsHorizontalScrollIndicator = false;
  addSubview(content_);

  std::weak_ptr<TabMenuView> weak = self;
  double x = kMarginLeft;
  const ui::Font font = ui::Font::boldSystem(16);
  for (size_t i = 0; i < tabMenus_.size(); ++i) {
    std::string title = titleOf(tabMenus_[i]);
    // Each tab is its bold-16 text width plus 10, and never narrower than 30. A 32-wide title
    // gives 42; the first tab sits at x 28 and the next at 28 + 42 + 28 = 98.
    double width = std::max(30.0, StringUtils::getTextSize(title, font).width + 10);
    auto label = std::make_shared<ui::Label>(ui::Rect{x, 0, width, kTabHeight});
    label->text = title;
    label->font = font;
    label->alignment = ui::TextAlignment::Center;
    label->textColor = tabTextColor_;
    label->setTag(static_cast<int>(i));
    label->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // A weak capture, because the label is held by the view; a strong one would keep the view
    // alive through its own subview.
    tap->addAction([weak, i](ui::GestureRecognizer&) {
      if (auto v = weak.lock()) v->selectedAtIndex(static_cast<long>(i));
    });
    label->addGestureRecognizer(tap);
    content_->addSubview(label);
    tabItems_.push_back(label);
    x += width + kMarginLeft;
  }
  // The content is never narrower than the screen, so a short strip does not scroll.
  StyleUtil::setContentSizeWidth(content_, std::max(x, screenWidth));
  // `x` includes the margin after the last tab. Scrolling is switched on only when that total
  // passes the screen width.
  if (x > screenWidth) {
    autoScroll_ = true;
    content_->alwaysBounceHorizontal = true;
  }
  // The bar starts under the first tab, 3 high (43 − 40), at y 43 − 3 − 0.5 = 39.5, so it ends
  // just above the bottom line. `moveArrow` then moves it to the selected tab.
  arrow_ = ui::View::make(
      ui::Rect{kMarginLeft, kHeight - 3 - 0.5, tabItems_.front()->width(), kHeight - kTabHeight});
  arrow_->setBackgroundColor(tabTextSelColor_);
  content_->addSubview(arrow_);
  // This is the first selection, so the block already runs before `make` returns.
  selectedAtIndex(static_cast<long>(defaultIndex_));
}

void TabMenuView::selectedAtIndex(long index) {
  if (tabItems_.empty()) return;
  // An out-of-range index such as 7 or −1 falls back to 0 instead of being rejected.
  if (index < 0 || index >= static_cast<long>(tabItems_.size())) index = 0;
  if (current_) current_->textColor = tabTextColor_;
  currentIndex_ = index;
  current_ = tabItems_[static_cast<size_t>(index)];
  current_->textColor = tabTextSelColor_;
  moveArrow();
  // The block runs on every call, even when the index did not change.
  if (selectBlock_) selectBlock_(currentIndex_);
}

void TabMenuView::moveArrow() {
  // Local copies of the shared pointers keep the animation block from touching `this`.
  auto label = current_;
  auto arrow = arrow_;
  auto content = content_;
  bool autoScroll = autoScroll_;
  double screenWidth = ui::Screen::bounds().width();
  ui::View::animate(0.3, [=] {
    ui::Rect f = arrow->frame();
    arrow->setFrame({label->frame().x(), f.y(), label->width(), f.height()});
    if (!autoScroll) return;
    // This centres the tab on the screen. With a screen of 320, a tab at x 334 that is 74 wide
    // gives 334 − 123 = 211. With content of 844, the clamp keeps the offset within 0…524.
    double offset = label->frame().x() - (screenWidth - label->width()) / 2;
    // Never past the right end: the last tabs end flush with the right edge.
    double maxOffset = std::max(0.0, content->contentSize().width - screenWidth);
    content->setContentOffset({std::clamp(offset, 0.0, maxOffset), 0});
  });
}

void TabMenuView::next() {
  long n = static_cast<long>(tabItems_.size());
  if (n < 2) return;
  // Wraps around: from the last of 3 tabs, (2 + 1) % 3 = 0.
  selectedAtIndex((currentIndex_ + 1) % n);
}

void TabMenuView::prev() {
  long n = static_cast<long>(tabItems_.size());
  if (n < 2) return;
  // Adding n keeps the left operand non-negative: from tab 0 of 3, (0 − 1 + 3) % 3 = 2.
  selectedAtIndex((currentIndex_ - 1 + n) % n);
}

void TabMenuView::setSwipeGestureOwner(const ui::View::Ptr& view) {
  if (!view) return;
  // The weak pointer lets the owner view's recognizers outlive this strip without keeping it
  // alive; after it is gone, swipes do nothing.
  std::weak_ptr<TabMenuView> weak = std::static_pointer_cast<TabMenuView>(shared_from_this());
  auto left = std::make_shared<ui::SwipeGestureRecognizer>();
  left->direction = ui::SwipeDirection::Left;
  left->addAction([weak](ui::GestureRecognizer&) {
    if (auto v = weak.lock()) v->next();
  });
  auto right = std::make_shared<ui::SwipeGestureRecognizer>();
  right->direction = ui::SwipeDirection::Right;
  right->addAction([weak](ui::GestureRecognizer&) {
    if (auto v = weak.lock()) v->prev();
  });
  view->addGestureRecognizer(left);
  view->addGestureRecognizer(right);
}

}  // namespace ql
