#pragma once
// The views of the wish board, from the top: the prompt, the wish input with its placeholder,
// "提交", the band with the counter, and the list of wishes to the bottom.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class SendBlessMsgView;

class SendBlessMsgViewLayout {
 public:
  ui::View::Ptr m_InitView(const std::shared_ptr<SendBlessMsgView>& screen);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::Label> promptLabel;
  std::shared_ptr<ui::TextView> contentTextView;
  std::shared_ptr<ui::Label> placeholderLabel;
  std::shared_ptr<ui::Button> submitButton;
  std::shared_ptr<ui::Label> countLabel;
  std::shared_ptr<ui::TableView> tableView;
};

}  // namespace ql
