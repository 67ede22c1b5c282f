#pragma once
// A row of the plain address list: the avatar, the name, a second line by the person's role, and
// the call-back and SMS buttons, each holding the value it reports (its accessibility value).
// Every fill sets everything again, so reused rows keep nothing.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "store/UserItem.h"

namespace ql {

class AddressTableViewCell : public ui::TableViewCell {
 public:
  explicit AddressTableViewCell(ui::CellStyle style = ui::CellStyle::Default,
                                const std::string& reuseIdentifier = kReuseIdentifier);

  void setCellContent(const UserItem& user);
  void setSelected(bool s, bool animated) override;
  void setHighlighted(bool h, bool animated) override;

  // Only an absolute "http://" or "https://" address goes to the image downloader; anything else
  // (a file, a data address, a local or host-relative path) keeps the default avatar.
  static bool isLoadableAvatar(const std::optional<std::string>& url);
  // The second line: the subject of a teacher (2), the class of a student (1), else the phone.
  static std::string secondLine(const UserItem& user);

  std::shared_ptr<ui::ImageView> iconView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> secondTitleLabel;
  std::shared_ptr<ui::View> lineLabel;
  std::shared_ptr<ui::Button> telButton;
  std::shared_ptr<ui::Button> smsButton;
  std::function<void(const std::string&)> telButtonBlock, smsButtonBlock;

  std::string className() const override { return "AddressTableViewCell"; }

  static constexpr const char* kReuseIdentifier = "AddressTableViewCell";
  static constexpr double kHeight = 55;
  static constexpr const char* kDefaultHead = "icon_touxiang_default";
  static constexpr int kNameWidth = 17;

 private:
  void keepLineColour();
};

}  // namespace ql
