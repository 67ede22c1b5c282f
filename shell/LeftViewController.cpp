/*
 * Carries out the side menu's items. menuItems builds the list from the logged-in user's role, and
 * the layout wires each item's action to its cell. Most actions open a screen through open, which
 * closes the deck's panel and then pushes without animation. The logged-in record is read again
 * from LoginedUser on each call. Clearing the cache goes through a two-button alert whose answer
 * comes back to alertViewClickedButton, and logout runs its steps in a fixed order under a flag.
 */
#include "shell/LeftViewController.h"

#include "account/ChoiceUserController.h"
#include "account/IndividualViewController.h"
#include "account/LoginViewController.h"
#include "account/UserInfoController.h"
#include "foundation/Toast.h"
#include "platform/services/MessageComposer.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/DeckContainer.h"
#include "shell/FeedbackController.h"
#include "shell/LeftViewControllerLayout.h"
#include "shell/SetupViewController.h"
#include "shell/VersionInfoController.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "subscription/IntegralViewController.h"
#include "web/ShareUtils.h"

namespace ql {
namespace {

// Adapts a no-argument member to the MenuItem signature by dropping the sender, so an item can
// name its method as a template argument. khdfx needs the sender, so it uses a lambda instead.
template <void (LeftViewController::*F)()>
void call(LeftViewController& s, ui::Control&) {
  (s.*F)();
}

// An experience account shows its own toast and may not go on.
bool allowed() {
  auto user = LoginedUser::getLoginedUser();
  // A missing record also counts as not allowed, with no toast from here.
  return user && !user->isExpUserBOOL();
}

}  // namespace

void LeftViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  leftLayout_ = std::make_shared<LeftViewControllerLayout>();
  leftLayout_->m_InitView(self<LeftViewController>());
}

void LeftViewController::m_InitLayout() { leftLayout_->m_InitView(self<LeftViewController>()); }

void LeftViewController::setUserInfo(const std::shared_ptr<LoginedUser>& user) {
  // Does nothing until viewDidLoad has made the layout.
  if (leftLayout_) leftLayout_->setUserInfo(user);
}

// The order matters because the layout stacks the cells 43 points apart in this order. The
// optional role items come first and the logout item is always last.
std::vector<LeftViewController::MenuItem> LeftViewController::menuItems() const {
  auto user = LoginedUser::getLoginedUser();
  std::vector<MenuItem> items;
  // A class-charge teacher gets both role items: QR code first, then points. A parent gets only
  // the QR code item and another teacher only the points item.
  if (user && (user->isClassChargeTeacherBOOL() || user->isParent())) {
    items.push_back({"icon_menu_erweima", "班级二维码", call<&LeftViewController::qrcode>});
  }
  if (user && user->isTeacher()) {
    items.push_back({"icon_menu_score", "积分查询", call<&LeftViewController::jfcx>});
  }
  items.push_back({"icon_menu_user", "个人信息", call<&LeftViewController::grxx>});
  items.push_back({"icon_menu_dxsz", "短信设置", call<&LeftViewController::dxsz>});
  items.push_back({"icon_menu_switch", "切换账号", call<&LeftViewController::qhzh>});
  // Keeps the sender because the share sheet is anchored to the tapped cell.
  items.push_back({"icon_menu_yyfx", "客户端分享",
                   [](LeftViewController& s, ui::Control& item) { s.khdfx(item); }});
  items.push_back({"icon_menu_clear", "清理缓存", call<&LeftViewController::qlhc>});
  items.push_back({"icon_menu_edit", "意见反馈", call<&LeftViewController::yjfk>});
  items.push_back({"icon_menu_version_inf", "版本信息", call<&LeftViewController::bbxx>});
  items.push_back({"icon_menu_quit", "退出登录", call<&LeftViewController::tcdl>});
  return items;
}

void LeftViewController::closePanel() {
  // Closes with animation. Without a deck it does nothing.
  if (auto deck = AppDelegate::getDeckController()) deck->close(true);
}

void LeftViewController::open(const ui::ViewController::Ptr& screen) {
  closePanel();
  if (auto nav = AppDelegate::getNavController()) nav->push(screen, false);
}

void LeftViewController::qrcode() {
  auto user = LoginedUser::getLoginedUser();
  // With no record or no class id nothing happens, and the panel stays open.
  if (!user || !user->classId) return;
  open(IndividualViewController::classQRCodeScreen(*user));
}

void LeftViewController::jfcx() {
  if (allowed()) open(std::make_shared<IntegralViewController>());
}

void LeftViewController::grxx() {
  if (allowed()) open(std::make_shared<UserInfoController>());
}

void LeftViewController::dxsz() { allowed(); }

void LeftViewController::qhzh() {
  if (allowed()) open(std::make_shared<ChoiceUserController>());
}

void LeftViewController::khdfx(ui::Control& item) {
  // Unlike the screen-opening items, this does not close the panel.
  ShareUtils::shareShareUtils().initShareActionSheet(
      std::static_pointer_cast<ui::View>(item.shared_from_this()));
}

void LeftViewController::khdfxSms() {
  auto& composer = platform::MessageComposer::shared();
  // Checks in order: no composer, then a device that cannot text, then presents kSmsBody with no
  // recipients. The panel closes in all three cases.
  if (!composer.available()) {
    Toast::makeText("iOS版本过低,iOS4.0以上才支持程序内发送短信");
  } else if (!composer.canSendText()) {
    Toast::makeText("设备没有短信功能");
  } else {
    composer.present(kSmsBody, {}, [](platform::MessageComposer::Result result) {
      // Only Sent and Failed show a toast, so a cancelled message shows nothing.
      if (result == platform::MessageComposer::Result::Sent) Toast::makeText("分享成功");
      if (result == platform::MessageComposer::Result::Failed) Toast::makeText("分享失败");
    });
  }
  closePanel();
}

void LeftViewController::qlhc() {
  ui::AlertView::make("提示", "清空您手机上所有单人和群聊的聊天记录", self<LeftViewController>(),
                      "取消", {"确定"})
      ->show();
}

void LeftViewController::alertViewClickedButton(ui::AlertView&, int index) {
  // Index 0 is the cancel button and 1 the only other button, so only that one clears the chats
  // and cache.
  if (index != 1) return;
  closePanel();
  SetupViewController::clearChatsAndCache();
}

void LeftViewController::yjfk() { open(std::make_shared<FeedbackController>()); }

void LeftViewController::bbxx() { open(std::make_shared<VersionInfoController>()); }

void LeftViewController::tcdl() {
  // Ignores a second logout while this one is still running. The flag is cleared at the end.
  if (loggingOut_) return;
  loggingOut_ = true;
  auto& hooks = AppHooks::shared();
  // Unbinding needs the logged-in record, so it goes before the logout. No logout report and no
  // main frame under the login screen here, unlike the settings page.
  if (hooks.unBindPushInfo) hooks.unBindPushInfo();
  // logout empties the record's secrets. The file is then removed and written again from that
  // record, so the stored record is the logged-out one: the test reads autoLogin "false" and an
  // empty password.
  LoginedUser::logout();
  LoginedUser::removeLoginedUserFromFile();
  if (auto user = LoginedUser::getLoginedUser()) LoginedUser::saveLoginedUserToFile(*user);
  auto nav = AppDelegate::getNavController();
  // Popping to the root first leaves the login screen directly above the root, with nothing else
  // between them.
  nav->popToRoot(false);
  closePanel();
  nav->push(std::make_shared<LoginViewController>(), false);
  // Disconnecting comes last, after the login screen is up.
  if (hooks.disConnect) hooks.disConnect();
  loggingOut_ = false;
}

}  // namespace ql
