/*
 * Draws one row of the contacts screen for either a message group or a user. The constructor
 * builds every control once. The fill methods show or hide them for the row's mode: plain buttons,
 * a selection box, or the invite button. placeChat moves the chat button and resizes the name
 * between the narrow and wide layouts. The call, SMS and chat buttons report their
 * accessibilityValue to optional callbacks. The invite button goes to a weakly held screen.
 */
#include "contacts/ContactTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"
#include "store/LoginedUser.h"

namespace ql {

namespace {

// Controls are centred in the 55-point row, rounded down.
double centred(double height) { return std::floor((ContactTableViewCell::kHeight - height) / 2); }

}  // namespace

ContactTableViewCell::ContactTableViewCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  auto& colors = AppColor::sharedAppColor();
  const double W = ui::Screen::bounds().width();
  selectedBackgroundView = std::make_shared<ui::View>();
  selectedBackgroundView->setBackgroundColor(colors.colorWithString("#D9D9D9"));
  lineLabel = std::make_shared<ui::View>(ui::Rect{0, 54.5, W, 0.5});
  contentView()->addSubview(lineLabel);
  keepLineColour();

  // The avatar's y is centred(40) = floor((55 - 40) / 2) = 7. The 29-point buttons get 13 and the
  // 22-point box gets 16.
  headImageView = std::make_shared<ui::ImageView>(ui::Rect{12, centred(40), 40, 40});
  headImageView->setCornerRadius(20);
  headImageView->setClipsToBounds(true);
  contentView()->addSubview(headImageView);
  nameLabel = std::make_shared<ui::Label>(ui::Rect{64, 0, W - 200, 50});
  nameLabel->font = ui::Font::system(16);
  nameLabel->textColor = colors.colorWithString("#000000");
  nameLabel->numberOfLines = 0;
  nameLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel);

  auto picture = [&](double x, const char* name) {
    auto b = std::make_shared<ui::Button>(ui::Rect{x, centred(29), 29, 29});
    b->setImageNamed(name);
    contentView()->addSubview(b);
    return b;
  };
  // The chat button starts in the wide place, W - 138; placeChat moves it.
  chatButton = picture(W - 138, "btn_bjsl_jslt");
  inviteButton = std::make_shared<ui::Button>(ui::Rect{W - 69, centred(29), 40, 29});
  inviteButton->setTitle("邀请");
  inviteButton->titleLabel().font = ui::Font::system(14);
  inviteButton->setTitleColor(colors.colorWithString("#03a9f5"));
  inviteButton->setCornerRadius(4);
  inviteButton->layer().borderWidth = 1;
  // The border is the title's blue at alpha 234/255.
  inviteButton->layer().borderColor = ui::Color::rgb255(3, 169, 245, 234.0 / 255);
  contentView()->addSubview(inviteButton);
  callButton = picture(W - 94, "btn_bjsl_ddh");
  smsButton = picture(W - 50, "btn_bjsl_fdx");
  // The box's tag holds its state, 0 when unchecked and 1 when checked, and setChecked keeps the
  // image and the tag in step.
  checkBoxButton = std::make_shared<ui::Button>(ui::Rect{W - 42, centred(22), 22, 22});
  setChecked(*checkBoxButton, false);
  checkBoxButton->setUserInteractionEnabled(false);  // the row's selection ticks it
  contentView()->addSubview(checkBoxButton);
  // The logged-in user is read once, when the row is built, and it decides below whether parents'
  // call and SMS buttons are shown.
  user = LoginedUser::getLoginedUser();

  // Each button reports the value it holds; invite reaches the kept contacts screen. The buttons
  // live inside the row, so their actions never outlive it.
  auto report = [this](ui::Button& button,
                       std::function<void(const std::string&)> ContactTableViewCell::*block) {
    button.addAction(ui::ControlEvent::TouchUpInside, [this, block](ui::Control& c) {
      if (this->*block) (this->*block)(c.accessibilityValue);
    });
  };
  report(*chatButton, &ContactTableViewCell::chatButtonBlock);
  report(*callButton, &ContactTableViewCell::telButtonBlock);
  report(*smsButton, &ContactTableViewCell::smsButtonBlock);
  // The tap works only when the row was filled with a user and showType 4, and the screen still
  // exists.
  inviteButton->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
    auto screen = contactViewController.lock();
    if (screen && userItem) screen->inviteButtonClick(inviteUserName, *userItem);
  });
}

void ContactTableViewCell::setChecked(ui::Button& box, bool checked) {
  box.setImageNamed(checked ? "btn_bjsl_xuanzhong_sel" : "btn_bjsl_xuanzhong_normal");
  box.setTag(checked ? 1 : 0);
}

bool ContactTableViewCell::toggleCheckBox() {
  // The tag is read and the opposite state is set. For example, tag 0 becomes checked, tag 1 and
  // the selected image, and true is returned.
  const bool checked = checkBoxButton->tag() == 0;
  setChecked(*checkBoxButton, checked);
  return checked;
}

void ContactTableViewCell::keepLineColour() {
  lineLabel->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#c8c7cc"));
}

void ContactTableViewCell::setSelected(bool s, bool animated) {
  ui::TableViewCell::setSelected(s, animated);
  keepLineColour();
}

void ContactTableViewCell::setHighlighted(bool h, bool animated) {
  ui::TableViewCell::setHighlighted(h, animated);
  keepLineColour();
}

void ContactTableViewCell::placeChat(bool narrow) {
  const double W = ui::Screen::bounds().width();
  auto chat = chatButton->frame();
  // In the narrow layout chat takes the invite button's place at W - 69, and the name widens from
  // W - 200 to W - 150.
  chatButton->setFrame(ui::Rect{narrow ? W - 69 : W - 138, chat.y(), chat.width(), chat.height()});
  auto title = nameLabel->frame();
  nameLabel->setFrame(ui::Rect{title.x(), title.y(), narrow ? W - 150 : W - 200, title.height()});
}

void ContactTableViewCell::setGroupContent(const MsgGroupItem& group) {
  // The user and the screen link are cleared, so the invite action does nothing on a group row.
  userItem.reset();
  contactViewController.reset();
  // A group of type 1 gets its own default icon; every other type gets the plain group icon.
  headImageView->setImageURL("", group.type == 1 ? "icon_wdbq_default" : "icon_ptqz_default");
  nameLabel->setText(StringUtils::cutOff(group.name, kNameWidth).value_or(""));
  checkBoxButton->setHidden(true);
  chatButton->setHidden(false);
  placeChat(true);
  // Only chat is shown, and its value is the group's uuid.
  for (auto* b : {&callButton, &smsButton, &inviteButton}) (*b)->setHidden(true);
  chatButton->accessibilityValue = group.uuid.value_or("");
}

void ContactTableViewCell::setCellContent(const UserItem& item, bool isSelectUser,
                                          const std::vector<std::string>& selectUser,
                                          bool useAccountId, int showType,
                                          const std::shared_ptr<ContactInviteTarget>& controller) {
  userItem = item;
  contactViewController.reset();
  // The avatar address is not loaded: the default picture, also over what a reused row showed.
  headImageView->setImageURL("", kDefaultHead);
  nameLabel->setText(StringUtils::cutOff(item.name, kNameWidth).value_or(""));
  placeChat(false);
  checkBoxButton->setHidden(!isSelectUser);
  for (auto* b : {&chatButton, &callButton, &smsButton}) (*b)->setHidden(isSelectUser);
  // In selection mode the key is the account id or the user id, as useAccountId chooses. The box
  // is ticked when the key is in selectUser.
  const std::string key = (useAccountId ? item.accountId : item.userId).value_or("");
  if (isSelectUser) {
    setChecked(*checkBoxButton,
               std::find(selectUser.begin(), selectUser.end(), key) != selectUser.end());
  }
  checkBoxButton->accessibilityValue = key;
  if (useAccountId) chatButton->accessibilityValue = item.accountId.value_or("");
  callButton->accessibilityValue = item.userId.value_or("");
  smsButton->accessibilityValue = item.phone.value_or("");
  // showType 4 is the invite mode. Call and SMS are hidden, and an invited user shows chat while
  // anyone else shows the invite button.
  if (showType == 4) {
    contactViewController = controller;
    placeChat(true);
    callButton->setHidden(true);
    smsButton->setHidden(true);
    inviteButton->setHidden(item.isInvited);
    chatButton->setHidden(!item.isInvited);
  } else {
    inviteButton->setHidden(true);
  }
  // A parent's row (ownerType 3) has call and SMS hidden unless the logged-in user is a teacher.
  // The same happens when no user was logged in when the row was built.
  if (item.ownerType == 3 && !(user && user->isTeacher())) {
    placeChat(true);
    callButton->setHidden(true);
    smsButton->setHidden(true);
  }
}

void ContactTableViewCell::setCellContent(const UserItem& item, bool isSelectUser,
                                          const std::vector<std::string>& selectUser) {
  // This form uses the user id as the key with showType 0 and no screen, so the invite button
  // stays hidden.
  setCellContent(item, isSelectUser, selectUser, false, 0, nullptr);
}

}  // namespace ql
