/*
 * Draws one row of the plain address list. The constructor lays out the avatar, two labels, two
 * buttons and a separator once, sized from the screen width. setCellContent then rewrites every
 * value from a UserItem, so a reused row keeps nothing from its last user. Each button passes its
 * accessibilityValue to its optional callback. The separator colour is set again after every
 * selection or highlight change.
 */
#include "contacts/AddressTableViewCell.h"

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"

namespace ql {

AddressTableViewCell::AddressTableViewCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  auto& colors = AppColor::sharedAppColor();
  // The positions follow the screen width: on a 375-point screen the labels are 175 wide, the call
  // button is at x 257 and the SMS button at 306.
  const double W = ui::Screen::bounds().width();
  iconView = std::make_shared<ui::ImageView>(ui::Rect{12, 7, 40, 40});
  iconView->setCornerRadius(20);
  iconView->setClipsToBounds(true);
  contentView()->addSubview(iconView);

  titleLabel = std::make_shared<ui::Label>(ui::Rect{64, 8, W - 200, 15});
  titleLabel->font = ui::Font::system(15);
  titleLabel->textColor = colors.colorWithString("#000000");
  contentView()->addSubview(titleLabel);
  secondTitleLabel = std::make_shared<ui::Label>(ui::Rect{64, 32, W - 200, 14});
  secondTitleLabel->font = ui::Font::system(14);
  secondTitleLabel->textColor = colors.colorWithString("#8e8e8e");
  contentView()->addSubview(secondTitleLabel);

  // Each button reports the value it holds; the buttons live inside the row, so their actions
  // never outlive it.
  auto button = [this](double x, const char* image,
                       std::function<void(const std::string&)> AddressTableViewCell::*block) {
    auto b = std::make_shared<ui::Button>(ui::Rect{x, 13, 29, 29});
    b->setImageNamed(image);
    b->addAction(ui::ControlEvent::TouchUpInside, [this, block](ui::Control& c) {
      // An unset callback makes the tap do nothing.
      if (this->*block) (this->*block)(c.accessibilityValue);
    });
    contentView()->addSubview(b);
    return b;
  };
  telButton = button(W - 118, "btn_bjsl_ddh", &AddressTableViewCell::telButtonBlock);
  smsButton = button(W - 69, "btn_bjsl_fdx", &AddressTableViewCell::smsButtonBlock);

  lineLabel = std::make_shared<ui::View>(ui::Rect{0, 54.5, W, 0.5});
  contentView()->addSubview(lineLabel);
  keepLineColour();
}

bool AddressTableViewCell::isLoadableAvatar(const std::optional<std::string>& url) {
  if (!url) return false;
  auto lower = *url;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127, such as UTF-8 text.
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view scheme : {"http://", "https://"}) {
    if (lower.size() > scheme.size() && lower.starts_with(scheme)) return true;
  }
  return false;
}

std::string AddressTableViewCell::secondLine(const UserItem& user) {
  // A missing field gives an empty line, not the next field.
  if (user.ownerType == 2) return user.subject.value_or("");
  if (user.ownerType == 1) return user.className.value_or("");
  return user.phone.value_or("");
}

void AddressTableViewCell::setCellContent(const UserItem& user) {
  // An address that cannot be loaded is replaced by an empty one, so the default head shows and no
  // request is made.
  iconView->setImageURL(isLoadableAvatar(user.headIcon) ? *user.headIcon : std::string(),
                        kDefaultHead);
  // An empty result from cutOff leaves the name blank.
  titleLabel->setText(StringUtils::cutOff(user.name, kNameWidth).value_or(""));
  secondTitleLabel->setText(secondLine(user));
  telButton->accessibilityValue = user.userId.value_or("");
  smsButton->accessibilityValue = user.phone.value_or("");
}

void AddressTableViewCell::keepLineColour() {
  lineLabel->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#c8c7cc"));
}

// The base class handles selection first; the separator grey is then set again on top of it.
// setHighlighted below does the same.
void AddressTableViewCell::setSelected(bool s, bool animated) {
  ui::TableViewCell::setSelected(s, animated);
  keepLineColour();
}

void AddressTableViewCell::setHighlighted(bool h, bool animated) {
  ui::TableViewCell::setHighlighted(h, animated);
  keepLineColour();
}

}  // namespace ql
