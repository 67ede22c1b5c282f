/*
 * Builds the wish board's views once, stacked from the top of a container one screen wide and 64
 * points shorter than the screen, and wires them to the board screen, which delegates the input,
 * handles the tap on "提交", and feeds and answers the list.
 */
#include "messages/compose/SendBlessMsgViewLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "messages/compose/ComposerControls.h"
#include "messages/compose/SendBlessMsgView.h"

namespace ql {
namespace {

// Colours come from hex strings through the shared app colour table.
ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

}  // namespace

ui::View::Ptr SendBlessMsgViewLayout::m_InitView(const std::shared_ptr<SendBlessMsgView>& screen) {
  const auto bounds = ui::Screen::bounds();
  const double W = bounds.width();
  // For a 667-point screen H is 603, so the list that starts at 212 is 391 points tall.
  const double H = bounds.height() - 64;
  containerView = ui::View::make(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(ui::Color::white());

  promptLabel = std::make_shared<ui::Label>(ui::Rect{10, 10, W - 20, 20});
  promptLabel->setText("送上你最诚挚的教师节祝福吧");
  promptLabel->font = ui::Font::system(14);
  promptLabel->textColor = color("#3e3e3e");
  containerView->addSubview(promptLabel);

  contentTextView = std::make_shared<ui::TextView>(ui::Rect{10, 38, W - 20, 80});
  contentTextView->font = ui::Font::system(14);
  contentTextView->setBackgroundColor(ui::Color::white());
  contentTextView->layer().cornerRadius = 5;
  contentTextView->layer().borderWidth = 0.5;
  contentTextView->layer().borderColor = color("#c1c1c1");
  contentTextView->setTextDelegate(screen);
  containerView->addSubview(contentTextView);
  // Added after the input, so it draws over the input's top-left corner, 5 points in and 8 down
  // from the input's frame.
  placeholderLabel = std::make_shared<ui::Label>(ui::Rect{15, 46, W - 30, 16});
  placeholderLabel->setText("50个文字以内");
  placeholderLabel->font = ui::Font::system(14);
  placeholderLabel->textColor = color("#c1c1c1");
  containerView->addSubview(placeholderLabel);

  submitButton = ui::Button::make({10, 128, W - 20, 44});
  submitButton->setTitle("提交");
  ButtonStyleUtil::setStepBtnButtonStyle({submitButton});
  onTap<SendBlessMsgView>(submitButton, screen, &SendBlessMsgView::submit);
  containerView->addSubview(submitButton);

  auto band = ui::View::make(ui::Rect{0, 182, W, 30});
  band->setBackgroundColor(color("#f0f0f0"));
  // Left empty here; the screen sets its text.
  countLabel = std::make_shared<ui::Label>(ui::Rect{10, 0, W - 20, 30});
  countLabel->font = ui::Font::system(12);
  countLabel->textColor = color("#9b9b9b");
  band->addSubview(countLabel);
  containerView->addSubview(band);

  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 212, W, H - 212});
  tableView->setTableFooterView(ui::View::make());
  tableView->setDataSource(screen);
  tableView->setTableDelegate(screen);
  containerView->addSubview(tableView);
  // The container is added to the screen's view here as well as being returned.
  screen->view()->addSubview(containerView);
  return containerView;
}

}  // namespace ql
