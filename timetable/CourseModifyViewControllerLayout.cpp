/*
 * Lays out the slot editor below the 64-point bar. The caption and subject table sit in a
 * container; the empty-list message is a separate view. Exactly one of the two is visible,
 * depending on the subject count.
 */
#include "timetable/CourseModifyViewControllerLayout.h"

#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "timetable/CourseModifyViewController.h"
#include "timetable/SubjectCell.h"

namespace ql {

ui::View::Ptr CourseModifyViewControllerLayout::m_InitView(
    const std::shared_ptr<CourseModifyViewController>& screen, size_t count) {
  const auto screenRect = ui::Screen::bounds();
  const double W = screenRect.width(), H = screenRect.height();
  auto& colors = AppColor::sharedAppColor();
  containerView = ui::View::make(ui::Rect{0, 0, W, H - 64});
  captionLabel = std::make_shared<ui::Label>(ui::Rect{10, 10, W - 20, 20});
  captionLabel->setText("课程");
  captionLabel->font = ui::Font::system(20);
  captionLabel->textColor = colors.colorWithString("#444444");
  containerView->addSubview(captionLabel);
  // As tall as the rows, capped by the room below the caption (the table then scrolls).
  const double height = std::min(SubjectCell::kHeight * static_cast<double>(count), H - 64 - 38);
  // Starts 10 points in and runs to the right edge, so it is W - 10 wide (310 on a 320 screen).
  subjectTableView = std::make_shared<ui::TableView>(ui::Rect{10, 38, W - 10, height});
  subjectTableView->setDataSource(screen);
  subjectTableView->setTableDelegate(screen);
  StyleUtil::setTableViewStyle(subjectTableView);
  containerView->addSubview(subjectTableView);

  // The message is added to the screen's view, not to the container, so it stays visible while the
  // container is hidden.
  label = std::make_shared<ui::Label>(ui::Rect{0, 240, W, 16});
  label->setText("暂无相关课程信息");
  label->alignment = ui::TextAlignment::Center;
  label->font = ui::Font::system(16);
  label->textColor = colors.colorWithString("#333333");

  // With no subjects only the message shows; otherwise only the container does.
  containerView->setHidden(count == 0);
  label->setHidden(count != 0);
  screen->view()->addSubview(containerView);
  screen->view()->addSubview(label);
  return containerView;
}

}  // namespace ql
