#pragma once
// The side menu, made to be attached as the left panel of the side deck (nothing attaches it
// today): the user's head part and the items for the class QR code, points, personal
// information, SMS settings, switching accounts, sharing the client, clearing the cache,
// feedback, the version page and logout. Every item that opens a screen closes the panel first
// and pushes without animation. A plain screen, not the app's screen base.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Alert.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

namespace ql {

class LeftViewControllerLayout;
class LoginedUser;

class LeftViewController : public ui::ViewController, public ui::AlertViewDelegate {
 public:
  struct MenuItem {
    std::string icon;
    std::string title;
    std::function<void(LeftViewController&, ui::Control& sender)> action;
  };

  void viewDidLoad() override;
  std::string screenName() const override { return "LeftViewController"; }
  // Builds the layout once more (for a user who changed).
  void m_InitLayout();
  void setUserInfo(const std::shared_ptr<LoginedUser>& user);
  // The items the logged-in user's role shows, top to bottom.
  std::vector<MenuItem> menuItems() const;

  void qrcode();
  void jfcx();
  void grxx();
  void dxsz();
  void qhzh();
  void khdfx(ui::Control& item);
  void khdfxSms();
  void qlhc();
  void yjfk();
  void bbxx();
  void tcdl();

  void alertViewClickedButton(ui::AlertView&, int index) override;

  const std::shared_ptr<LeftViewControllerLayout>& leftLayout() const { return leftLayout_; }

  static constexpr const char* kSmsBody =
      "新版青萝学客户端上线啦，全新界面，全新体验，快来下载尝鲜吧！appstore上搜索岭北青萝学就可以啦"
      "！！！";

 private:
  void closePanel();
  // Closes the panel, then pushes `screen` without animation.
  void open(const ui::ViewController::Ptr& screen);

  std::shared_ptr<LeftViewControllerLayout> leftLayout_;
  bool loggingOut_ = false;
};

}  // namespace ql
