#pragma once
// The views of the members page: a scroll view holding the member grid (four columns, the invite
// cell last for groups that take invitations) and the action buttons below it.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "store/UserItem.h"

namespace ql {

class ChatMemberControllerLayout {
 public:
  struct Actions {
    std::function<void(long tag)> cellTapped;
    std::function<void()> clear, exit;
  };
  // `withInvite`: an invite cell after the members; `withExit`: the "退出群组" button.
  ui::View::Ptr loadView(const std::vector<UserItem>& members, bool withInvite, bool withExit,
                         const Actions& actions);

  std::shared_ptr<ui::ScrollView> scrollView;
  ui::View::Ptr gridView;
  ui::View::Ptr actionView;
  std::vector<ui::View::Ptr> cells;
  std::shared_ptr<ui::Button> clearButton;
  std::shared_ptr<ui::Button> exitButton;  // none for class groups

  static constexpr double kCellHeight = 98;
};

}  // namespace ql
