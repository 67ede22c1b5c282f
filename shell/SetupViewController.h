#pragma once
// The settings screen "设置": feedback, clearing the chats and the cache (after a confirmation),
// the version page, and the logout button. The logout reports itself to the server, unbinds the
// push channel, logs the record out (no secret stays in it or the keychain), shows the login
// screen above the main frame and closes the long connection; a second tap while it runs is
// ignored.
#include <memory>

#include "foundation/BaseViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"

namespace ql {

class LoginedUser;

class SetupViewController : public BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::AlertViewDelegate {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "SetupViewController"; }

  int numberOfRows(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;
  void alertViewClickedButton(ui::AlertView&, int index) override;

  void yjfk();
  void qlhc();
  void bbxx();
  void tcdl();

  // The confirmed clearing, shared with the side menu: the account's conversations but the
  // class groups' (with their media files), then the in-memory cache; "缓存清理成功" and
  // "refresh_message_list" when the store committed, else "缓存清理失败" and no notification.
  static void clearChatsAndCache();

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& tuichu() const { return tuichu_; }
  const std::shared_ptr<LoginedUser>& loginedUser() const { return loginedUser_; }

  static constexpr double kRowHeight = 56;
  static constexpr const char* kClearedText = "缓存清理成功";
  static constexpr const char* kClearFailedText = "缓存清理失败";

 private:
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> tuichu_;
  std::shared_ptr<LoginedUser> loginedUser_;
  bool loggingOut_ = false;
};

}  // namespace ql
