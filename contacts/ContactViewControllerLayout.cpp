/*
 * Builds the contacts screen's view tree and wires it to a ContactLayoutTarget. loadView sizes a
 * white container 64 shorter than the screen and tops it with a search strip. It places the
 * contact table below the strip and the tab menu, adds a hidden rounded tip label, and adds the
 * tab menu last. The target is the text field's delegate and the table's data source and delegate,
 * and the closures that forward edits and tab choices hold it only weakly. sectionHeader makes a
 * 22-high grey section header with a title and a hairline along its bottom.
 */
#include "contacts/ContactViewControllerLayout.h"

#include "contacts/ContactLayoutTarget.h"
#include "foundation/AppColor.h"
#include "foundation/CompatibilityUtil.h"
#include "foundation/StyleUtil.h"
#include "foundation/TabMenuView.h"
#include "platform/ui/ImageView.h"

namespace ql {

ui::View::Ptr ContactViewControllerLayout::loadView(
    const std::shared_ptr<ContactViewController>&,
    const std::shared_ptr<ContactLayoutTarget>& target) {
  auto& colors = AppColor::sharedAppColor();
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(ui::Color::white());

  auto strip = std::make_shared<ui::View>(ui::Rect{0, 0, W, kSearchHeight});
  strip->setBackgroundColor(colors.colorWithString("#ededf3"));
  containerView->addSubview(strip);
  topSearchTextView = std::make_shared<ui::TextField>(ui::Rect{8, 8, W - 16, 27});
  topSearchTextView->borderStyle = ui::BorderStyle::RoundedRect;
  topSearchTextView->placeholder = "搜索";
  topSearchTextView->autocorrection = false;
  topSearchTextView->autocapitalization = false;
  topSearchTextView->returnKeyType = ui::ReturnKeyType::Done;
  topSearchTextView->clearButtonMode = ui::ViewMode::WhileEditing;
  topSearchTextView->background = "bg_icon_sousuo";
  topSearchTextView->font = ui::Font::system(15);
  auto icon = std::make_shared<ui::ImageView>(ui::Image::named("icon_sousuo"));
  icon->setFrame({0, 0, 35, 13});
  icon->setContentMode(ui::ContentMode::Center);
  topSearchTextView->leftView = icon;
  topSearchTextView->leftViewMode = ui::ViewMode::Always;
  topSearchTextView->contentVerticallyCentered = true;
  topSearchTextView->setDelegate(target);
  std::weak_ptr<ContactLayoutTarget> weak = target;
  // Besides the delegate role, each EditingChanged event is forwarded to textFieldDidChange while
  // the target still exists.
  topSearchTextView->addAction(ui::ControlEvent::EditingChanged, [weak](ui::Control& c) {
    if (auto t = weak.lock()) t->textFieldDidChange(static_cast<ui::TextField&>(c));
  });
  strip->addSubview(topSearchTextView);

  // The table always starts below the search strip plus the tab menu's height, even when no menu
  // is made, and fills the rest of the container.
  const double tableTop = kSearchHeight + TabMenuView::kHeight;
  contactTableView = std::make_shared<ui::TableView>(ui::Rect{0, tableTop, W, H - tableTop},
                                                     ui::TableView::Style::Plain);
  contactTableView->setDataSource(target);
  contactTableView->setTableDelegate(target);
  contactTableView->setContentInset(ui::EdgeInsets{0, 0, 0, 0});
  contactTableView->sectionIndexColor = colors.colorWithString("#007aff");
  contactTableView->sectionIndexTrackingBackgroundColor = colors.colorWithString("#d1d1d1");
  contactTableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  CompatibilityUtil::setTableViewStyle(*contactTableView);
  contactTableView->setTableFooterView(std::make_shared<ui::View>(ui::Rect{0, 0, W, 10}));
  containerView->addSubview(contactTableView);

  // 50 wide and 25 high, placed as if it were 50 high.
  const double screenH = ui::Screen::bounds().height();
  tipLabel = std::make_shared<ui::Label>(ui::Rect{(W - 50) / 2, (screenH - 50) / 2, 50, 25});
  tipLabel->font = ui::Font::system(25);
  tipLabel->textColor = ui::Color::white();
  tipLabel->alignment = ui::TextAlignment::Center;
  tipLabel->setBackgroundColor(ui::Color::black());
  tipLabel->setAlpha(0.65);
  tipLabel->setCornerRadius(25);
  tipLabel->setClipsToBounds(true);
  tipLabel->setHidden(true);
  containerView->addSubview(tipLabel);

  // The strip last: making it selects the first tab, and the recipient chooser fills its table
  // in that first `loadContactData(0)`.
  Json menus = Json::array();
  for (const auto& name : target->tabNames()) menus.push_back(name);
  // With no tab names, no menu is made, nothing here calls loadContactData, and the table gets no
  // swipe owner.
  if (!menus.empty()) {
    tabMenuView = TabMenuView::make(ui::Rect{0, kSearchHeight, W, TabMenuView::kHeight}, menus,
                                    [weak](long index) {
                                      if (auto t = weak.lock()) t->loadContactData(index);
                                    });
    containerView->addSubview(tabMenuView);
  }
  if (tabMenuView) tabMenuView->setSwipeGestureOwner(contactTableView);
  return containerView;
}

ui::View::Ptr ContactViewControllerLayout::sectionHeader(const std::string& title) {
  auto& colors = AppColor::sharedAppColor();
  const double W = ui::Screen::bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W, 22});
  header->setBackgroundColor(colors.colorWithString("#f7f7f7"));
  auto label = std::make_shared<ui::Label>(ui::Rect{12, 1, 90, 20});
  label->font = ui::Font::system(16);
  label->textColor = colors.colorWithString("#000000");
  label->setBackgroundColor(ui::Color::clear());
  label->setText(title);
  header->addSubview(label);
  // A 0.5-high line at y 21.5 runs along the bottom edge of the 22-high header.
  StyleUtil::drawLine(header, {0, 21.5, W, 0.5});
  return header;
}

}  // namespace ql
