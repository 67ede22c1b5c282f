/*
 * Builds the school search's views and answers for its three-row condition table and the name
 * field's return key. m_InitView must run first: it keeps a weak link to the screen, makes the
 * fixed cells and tables, and points "查询" and the result table's taps back at the screen. The
 * screen's own calls then reach the search through the returned container. The condition rows are
 * served from the three cells kept here, and a row tap is passed to the screen as a row number.
 */
#include "subscription/SchoolSearchViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "subscription/SchoolSearchViewController.h"
#include "subscription/SchoolTableViewLayout.h"

namespace ql {

ui::View::Ptr SchoolSearchViewControllerLayout::m_InitView(
    const std::shared_ptr<SchoolSearchViewController>& controller,
    const std::shared_ptr<SchoolTableViewLayout>& schoolTableLayout) {
  // Weak, so the layout never keeps the screen alive. didSelectRow does nothing once the screen is
  // gone.
  controller_ = controller;
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // A blank 16-high strip above the condition table, which starts at y = 16.
  containerView->addSubview(std::make_shared<ui::View>(ui::Rect{0, 0, W, 16}));

  provinceCell = std::make_shared<FormRowCell>("省份", "", false, false, 165);
  cityCell = std::make_shared<FormRowCell>("市", "", false, true, 165);
  nameCell = std::make_shared<FormRowCell>("学校名称", "请输入学校名称", true, false, W - 95);
  nameCell->field->setText(controller->schoolName);
  // Only the return key is handled here (textFieldShouldReturn). Searching is left to the button.
  nameCell->field->setDelegate(shared_from_this());
  // Reads this layout's own province and city, not the screen's, so it shows whatever has been
  // copied in by now.
  showRegions();

  conditionTable = std::make_shared<ui::TableView>(ui::Rect{0, 16, W, 132});
  conditionTable->setDataSource(shared_from_this());
  conditionTable->setTableDelegate(shared_from_this());
  conditionTable->scrollEnabled = false;
  StyleUtil::setTableViewStyle(conditionTable);
  containerView->addSubview(conditionTable);
  // Hairlines at the table's top and bottom. The second sits at 131.5 so its 0.5 height ends on
  // the table's 132 edge.
  StyleUtil::drawLine(conditionTable, {0, 0, W, 0.5});
  StyleUtil::drawLine(conditionTable, {0, 131.5, W, 0.5});

  // Placed 20 below the condition table's bottom (16 + 132 = 148), with 10 margins on each side.
  searchBtn = ui::Button::make({10, 168, W - 20, 44});
  searchBtn->setTitle("查询");
  ButtonStyleUtil::setStepBtnButtonStyle({searchBtn, nullptr});
  searchBtn->addTarget<SchoolSearchViewController>(
      controller, ui::ControlEvent::TouchUpInside,
      [](SchoolSearchViewController& s, ui::Control&) { s.searchSchool(); });
  containerView->addSubview(searchBtn);

  // The screen holds the result table's layout, and that layout keeps this callback. A strong
  // capture would make a cycle and keep the screen alive.
  std::weak_ptr<SchoolSearchViewController> weak = controller;
  // From y = 248 to the container's bottom, since its height is H - 248.
  schoolTable =
      schoolTableLayout->createTableWithFrame({0, 248, W, H - 248}, [weak](const School& school) {
        if (auto s = weak.lock()) s->selectSchool(school);
      });
  containerView->addSubview(schoolTable);
  return containerView;
}

void SchoolSearchViewControllerLayout::showRegions() {
  provinceCell->field->placeholder = province.name.value_or("请选择省份");
  // The city name shows only when a city is set and has a name. Otherwise the prompt shows.
  cityCell->field->placeholder = city && city->name ? *city->name : "请选择市";
}

std::shared_ptr<ui::TableViewCell> SchoolSearchViewControllerLayout::cellForRow(ui::TableView&,
                                                                                ui::IndexPath ip) {
  // The same three cell objects are returned on every call, with no dequeuing, so their field text
  // survives reloads. Any row past 1 gets the name cell.
  if (ip.row == 0) return provinceCell;
  if (ip.row == 1) return cityCell;
  return nameCell;
}

void SchoolSearchViewControllerLayout::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // The keyboard goes away before the screen reacts, for example before it opens the region
  // screen.
  nameCell->field->resignFirstResponder();
  if (auto controller = controller_.lock()) controller->didSelectConditionRow(ip.row);
  table.deselectRow(ip, false);
}

// The return key only puts the keyboard away; "查询" searches.
bool SchoolSearchViewControllerLayout::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

}  // namespace ql
