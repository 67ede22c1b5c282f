#pragma once
// A contact row: a contact record or a chat group, with the chat, call, SMS and invite buttons of
// the address book, or the check box of picking. The values the buttons report are held on them
// (their accessibility value). Every fill sets everything again, so reused rows keep nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "store/MsgGroupItem.h"
#include "store/UserItem.h"

namespace ql {

class LoginedUser;

// What the invite button reaches: the contacts screen, held weakly by the row.
class ContactInviteTarget {
 public:
  virtual ~ContactInviteTarget() = default;
  virtual void inviteButtonClick(const std::string& name, const UserItem& userItem) = 0;
};

class ContactTableViewCell : public ui::TableViewCell {
 public:
  explicit ContactTableViewCell(ui::CellStyle style = ui::CellStyle::Default,
                                const std::string& reuseIdentifier = kReuseIdentifier);

  // showType: 1 browse, 3 pick users, 4 invite, 0 for the recipient chooser.
  void setCellContent(const UserItem& user, bool isSelectUser,
                      const std::vector<std::string>& selectUser, bool useAccountId, int showType,
                      const std::shared_ptr<ContactInviteTarget>& controller);
  void setGroupContent(const MsgGroupItem& group);
  // The recipient chooser's fill: picking by user id.
  void setCellContent(const UserItem& user, bool isSelectUser,
                      const std::vector<std::string>& selectUser);
  // The check box's look and tag: checked "btn_bjsl_xuanzhong_sel" 1, else "…_normal" 0.
  static void setChecked(ui::Button& box, bool checked);
  // A row selection flips the check box; answers whether it is now checked.
  bool toggleCheckBox();

  void setSelected(bool s, bool animated) override;
  void setHighlighted(bool h, bool animated) override;

  std::shared_ptr<ui::ImageView> headImageView;  // the icon
  std::shared_ptr<ui::View> lineLabel;
  std::shared_ptr<ui::Label> nameLabel;  // the title
  std::shared_ptr<ui::Button> checkBoxButton;
  std::shared_ptr<ui::Button> chatButton;
  std::shared_ptr<ui::Button> callButton;
  std::shared_ptr<ui::Button> smsButton;
  std::shared_ptr<ui::Button> inviteButton;
  std::optional<UserItem> userItem;
  std::shared_ptr<LoginedUser> user;                         // read once when the row is made
  std::weak_ptr<ContactInviteTarget> contactViewController;  // invite mode only
  std::string inviteUserName;
  std::function<void(const std::string&)> chatButtonBlock, telButtonBlock, smsButtonBlock;

  std::string className() const override { return "ContactTableViewCell"; }

  static constexpr const char* kReuseIdentifier = "contactTableViewCell";
  static constexpr double kHeight = 55;
  static constexpr const char* kDefaultHead = "icon_touxiang_default";
  static constexpr int kNameWidth = 21;

 private:
  void placeChat(bool narrow);
  void keepLineColour();
};

}  // namespace ql
