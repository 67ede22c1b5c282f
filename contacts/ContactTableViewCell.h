#pragma once
// A contact row: avatar, name, and either the check box of a picking screen or the chat, call
// and SMS buttons of the address book. The address book completes the action form; the selection
// form serves the message recipient chooser.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "store/UserItem.h"

namespace ql {

class ContactTableViewCell : public ui::TableViewCell {
 public:
  explicit ContactTableViewCell(ui::CellStyle style = ui::CellStyle::Default,
                                const std::string& reuseIdentifier = kReuseIdentifier);

  // Fills the row with `user`. With `isSelectUser` the check box shows, checked (tag 1) when the
  // user's id is in `selectUser`, and the chat, call and SMS buttons hide.
  void setCellContent(const UserItem& user, bool isSelectUser,
                      const std::vector<std::string>& selectUser);
  // The check box's look and tag: checked "btn_bjsl_xuanzhong_sel" 1, else "…_normal" 0.
  static void setChecked(ui::Button& box, bool checked);

  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Button> checkBoxButton;
  std::shared_ptr<ui::Button> chatButton;
  std::shared_ptr<ui::Button> callButton;
  std::shared_ptr<ui::Button> smsButton;

  std::string className() const override { return "ContactTableViewCell"; }

  static constexpr const char* kReuseIdentifier = "contactTableViewCell";
  static constexpr double kHeight = 55;
  static constexpr const char* kDefaultHead = "icon_touxiang_default";
};

}  // namespace ql
