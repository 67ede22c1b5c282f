/*
 * Implements the account switch. viewDidLoad builds the layout, shows a loading overlay and asks
 * QuerySameAccountsTask for the linked accounts, then stores them in userArray_ and reloads the
 * table. Each row shows an account's name, and tapping one calls switchTo. switchTo disconnects,
 * unbinds push and sends a logout first. An open account is then made current straight away; any
 * other account is logged out and handed to the login screen in automatic mode with its username
 * and password.
 */
#include "account/ChoiceUserController.h"

#include "account/ChoiceUserControllerLayout.h"
#include "account/IconNameCell.h"
#include "account/LoginTask.h"
#include "account/LoginViewController.h"
#include "account/QuerySameAccountsTask.h"
#include "foundation/AppColor.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/AppHooks.h"

namespace ql {

void ChoiceUserController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("切换账号");
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // The layout must exist before m_InitView, which makes this controller the table's data source
  // and delegate.
  layout_ = std::make_shared<ChoiceUserControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<ChoiceUserController>()));

  LoadingView::show(kLoadingText);
  std::weak_ptr<ChoiceUserController> weak = self<ChoiceUserController>();
  // On failure the overlay ends and the screen's own text is shown, not the server's. userArray_
  // keeps what it had, which is empty on first load.
  auto failed = [](const std::optional<TaskResult>&) {
    LoadingView::dismiss();
    Toast::makeText(kFailedText);
  };
  std::make_shared<QuerySameAccountsTask>()->excute(
      std::nullopt,
      [weak](const TaskResult& result) {
        // Dismissed before the weak lock so the overlay ends even if the screen is gone.
        LoadingView::dismiss();
        auto s = weak.lock();
        if (!s) return;
        // The pointer form of any_cast yields null instead of throwing, so a result of another
        // type leaves the list unchanged.
        if (auto users = std::any_cast<Users>(&result.obj)) s->userArray_ = *users;
        s->layout_->tableView->reloadData();
      },
      failed);
}

int ChoiceUserController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(userArray_.size());
}

std::shared_ptr<ui::TableViewCell> ChoiceUserController::cellForRow(ui::TableView&,
                                                                    ui::IndexPath ip) {
  // A new cell per row: the list is short.
  auto cell = std::make_shared<IconNameCell>(ui::CellStyle::Default, "");
  if (ip.row >= 0 && ip.row < static_cast<int>(userArray_.size())) {
    cell->name->setText(userArray_[ip.row]->name.value_or(""));
  }
  return cell;
}

double ChoiceUserController::heightForRow(ui::TableView&, ui::IndexPath) {
  return IconNameCell::kHeight;
}

void ChoiceUserController::didSelectRow(ui::TableView&, ui::IndexPath ip) {
  // A row outside the list does nothing.
  if (ip.row < 0 || ip.row >= static_cast<int>(userArray_.size())) return;
  switchTo(userArray_[ip.row]);
}

void ChoiceUserController::switchTo(const std::shared_ptr<LoginedUser>& user) {
  auto& hooks = AppHooks::shared();
  // Each hook runs only when it is set.
  if (hooks.disConnect) hooks.disConnect();
  if (hooks.unBindPushInfo) hooks.unBindPushInfo();
  // The logout's outcome is ignored, so the switch goes ahead either way.
  std::make_shared<LoginTask>()->doLoginOut([](bool, std::optional<Json>) {});

  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  // An open account is saved with autoLogin on, the stack returns to root, and the main frame is
  // pushed on its first tab.
  if (user->isOpenUser()) {
    user->autoLogin = "true";
    LoginedUser::setLoginedUserAndSaveToFile(user);
    nav->popToRoot(false);
    main->setupMainController();
    main->selectTabBar(0);
    nav->push(main, false);
    return;
  }
  // The leaving account is logged out now, so that an abandoned or failed login does not leave
  // it looking logged in without its connection and pushes.
  LoginedUser::logout();
  // Only the username and password are copied, with verify-code login off, so the login screen
  // runs a password login.
  auto autoUser = std::make_shared<LoginedUser>();
  autoUser->username = user->username;
  autoUser->password = user->password;
  autoUser->isVerifyCodeLogin = "false";
  auto login = std::make_shared<LoginViewController>();
  login->isAutoLogin = true;
  login->autoLoginUser = autoUser;
  // The stack ends as root, main frame, then the login screen on top.
  nav->popToRoot(false);
  main->setupMainController();
  nav->push(main, false);
  nav->push(login, false);
}

}  // namespace ql
