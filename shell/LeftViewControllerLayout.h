#pragma once
// The views of the side menu: a dark scroll area with the user's head picture, name and class,
// and the column of items the user's role shows.
#include <memory>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ql {

class LeftItemCell;
class LeftViewController;
class LoginedUser;

class LeftViewControllerLayout {
 public:
  void m_InitView(const std::shared_ptr<LeftViewController>& controller);
  // Name, class line and head picture of the record; nothing for none.
  void setUserInfo(const std::shared_ptr<LoginedUser>& user);
  // 0 on systems 6.0 ≤ v < 7.0 (no status bar over the content), else 20.
  static double statusOffset();

  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::ImageView> headIcon;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> classLabel;
  std::vector<std::shared_ptr<LeftItemCell>> items;  // those shown, top to bottom

  static constexpr const char* kDefaultHead = "icon_touxiang_default";
};

}  // namespace ql
