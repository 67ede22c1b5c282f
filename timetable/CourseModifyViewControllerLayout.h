#pragma once
// The views of the slot editor: the container with the caption "课程" over the subject table,
// and the message shown instead when the class has no subjects.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class CourseModifyViewController;

class CourseModifyViewControllerLayout {
 public:
  // Builds the views for `count` subjects, makes the screen the table's data source and delegate,
  // adds them to its view and returns the container.
  ui::View::Ptr m_InitView(const std::shared_ptr<CourseModifyViewController>& screen, size_t count);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::Label> captionLabel;
  std::shared_ptr<ui::TableView> subjectTableView;
  std::shared_ptr<ui::Label> label;  // "暂无相关课程信息"
};

}  // namespace ql
