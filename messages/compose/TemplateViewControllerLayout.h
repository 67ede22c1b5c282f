#pragma once
// The views of the template picker: a search strip, the template table and the centred
// "没有模版" label, in a container below the navigation bar.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class TemplateViewController;

class TemplateViewControllerLayout {
 public:
  // Builds the views, makes the screen the field's delegate and the table's data source and
  // delegate, and returns the container, which the screen adds to its view.
  ui::View::Ptr m_InitView(const std::shared_ptr<TemplateViewController>& controller);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TextField> topSearchTextView;
  std::shared_ptr<ui::TableView> templateTable;
  std::shared_ptr<ui::Label> templateLabel;
};

}  // namespace ql
