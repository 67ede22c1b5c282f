#include "contacts/ContactTableViewCell.h"

#include <algorithm>

#include "foundation/StringUtils.h"

namespace ql {

ContactTableViewCell::ContactTableViewCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  const double W = ui::Screen::bounds().width();
  headImageView = std::make_shared<ui::ImageView>(ui::Rect{12, 7.5, 40, 40});
  headImageView->setCornerRadius(20);
  contentView()->addSubview(headImageView);
  nameLabel = std::make_shared<ui::Label>(ui::Rect{64, 0, W - 140, kHeight});
  nameLabel->font = ui::Font::system(16);
  contentView()->addSubview(nameLabel);
  checkBoxButton = std::make_shared<ui::Button>(ui::Rect{W - 42, (kHeight - 22) / 2, 22, 22});
  setChecked(*checkBoxButton, false);
  checkBoxButton->setHidden(true);
  checkBoxButton->setUserInteractionEnabled(false);  // the row's tap ticks it
  contentView()->addSubview(checkBoxButton);
  const char* icons[] = {"icon_txl_chat", "icon_txl_phone", "icon_txl_sms"};
  std::shared_ptr<ui::Button>* buttons[] = {&chatButton, &callButton, &smsButton};
  for (int i = 0; i < 3; ++i) {
    *buttons[i] = std::make_shared<ui::Button>(ui::Rect{W - 120 + 40.0 * i, 12.5, 30, 30});
    (*buttons[i])->setImageNamed(icons[i]);
    contentView()->addSubview(*buttons[i]);
  }
}

void ContactTableViewCell::setChecked(ui::Button& box, bool checked) {
  box.setImageNamed(checked ? "btn_bjsl_xuanzhong_sel" : "btn_bjsl_xuanzhong_normal");
  box.setTag(checked ? 1 : 0);
}

void ContactTableViewCell::setCellContent(const UserItem& user, bool isSelectUser,
                                          const std::vector<std::string>& selectUser) {
  nameLabel->setText(StringUtils::cutOff(user.name, 21).value_or(""));
  // An empty address clears what a reused row showed and keeps the default picture.
  headImageView->setImageURL(user.headIcon.value_or(""), kDefaultHead);
  checkBoxButton->setHidden(!isSelectUser);
  for (auto* b : {&chatButton, &callButton, &smsButton}) (*b)->setHidden(isSelectUser);
  if (isSelectUser) {
    const std::string id = user.userId.value_or("");
    setChecked(*checkBoxButton,
               std::find(selectUser.begin(), selectUser.end(), id) != selectUser.end());
  }
}

}  // namespace ql
