#pragma once
// The views of a paged message list: below the navigation bar a container holding the table, the
// empty-list text "没有信息" centred in a band 200 high and, for members with one, the bottom bar
// (44 high, "#f8f8f9") with the refresh button at the left, the pen at the right and the update
// time between them.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class PagedMessageList;

class PagedMessageListLayout {
 public:
  // Builds and wires the views, adds the container to the screen's view and returns it.
  ui::View::Ptr m_InitView(const std::shared_ptr<PagedMessageList>& screen);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> msgTableView;
  std::shared_ptr<ui::Label> messageLabel;
  ui::View::Ptr operateBar;  // none without a bar
  std::shared_ptr<ui::Label> refreshTimeLabel;
  std::shared_ptr<ui::Button> refreshBtn;
  std::shared_ptr<ui::Button> penBtn;  // none without a pen

  static constexpr double kBarHeight = 44;
};

}  // namespace ql
