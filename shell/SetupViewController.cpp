/*
 * Builds the settings screen and routes its actions. viewDidLoad lays out a three-row table and a
 * logout button. The table rows take their icon, title and action from kRows by row index, so the
 * data source and delegate stay in step with that one array. The clearing row only asks for
 * confirmation; the actual clearing runs from the alert delegate when the confirming button is
 * pressed. The logout works in two phases: the server report and the guard flag are set at once,
 * while unbinding, logging out, saving the record and showing the login screen wait until the
 * button's pop animation finishes.
 */
#include "shell/SetupViewController.h"

#include "account/IndividualCell.h"
#include "account/LoginTask.h"
#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/ui/NavigationController.h"
#include "shell/FeedbackController.h"
#include "shell/MainControllerV2.h"
#include "shell/VersionInfoController.h"
#include "store/AppHooks.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"
#include "store/MsgListDao.h"

namespace ql {
namespace {

// One settings row: the image name, the visible title and the member function that runs when the
// row is selected.
struct Row {
  const char* icon;
  const char* title;
  void (SetupViewController::*action)();
};
// The array order is the row order, so index 0 is feedback, 1 is clearing and 2 is the version
// page; numberOfRows returning 3 and the bound checks below both assume exactly three entries.
constexpr Row kRows[] = {{"icon_edit", "意见反馈", &SetupViewController::yjfk},
                         {"icon_qlhc", "清理缓存", &SetupViewController::qlhc},
                         {"icon_bbxx", "版本信息", &SetupViewController::bbxx}};

}  // namespace

void SetupViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  setTitle("设置");
  auto& colors = AppColor::sharedAppColor();
  const double W = ui::Screen::bounds().width();
  // The container is 64 points shorter than the screen, which matches the space taken by the
  // status and navigation bars when the layout does not extend under them.
  auto container =
      std::make_shared<ui::View>(ui::Rect{0, 0, W, ui::Screen::bounds().height() - 64});
  container->setBackgroundColor(colors.colorWithString("#f2f2f2"));
  view()->addSubview(container);

  // The table height is three rows of kRowHeight: 3 × 56 = 168, so with y = 10 it ends at 178.
  tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 10, W, 3 * kRowHeight});
  StyleUtil::setTableViewStyle(tableView_);
  tableView_->separatorStyle = ui::TableView::SeparatorStyle::None;
  tableView_->setDataSource(self<SetupViewController>());
  tableView_->setTableDelegate(self<SetupViewController>());
  container->addSubview(tableView_);

  // The panel at y = 188 leaves a 10-point gap below the table's bottom edge at 178.
  auto panel = std::make_shared<ui::View>(ui::Rect{0, 188, W, 46});
  panel->setBackgroundColor(ui::Color::white());
  container->addSubview(panel);
  // Centres a 100-point-wide button: on a 375-point screen, x = (375 − 100) / 2 = 137.5.
  tuichu_ = std::make_shared<ui::Button>(ui::Rect{(W - 100) / 2, 15, 100, 16});
  tuichu_->setBackgroundColor(ui::Color::white());
  tuichu_->setTitle("退出当前账号");
  tuichu_->titleLabel().font = ui::Font::system(16);
  tuichu_->setTitleColor(colors.colorWithString("#f62d37"));
  tuichu_->setTitleColor(colors.colorWithString("#f61c4b"), ui::ControlState::Highlighted);
  tuichu_->addTarget<SetupViewController>(self<SetupViewController>(),
                                          ui::ControlEvent::TouchUpInside,
                                          [](SetupViewController& s, ui::Control&) { s.tcdl(); });
  panel->addSubview(tuichu_);
}

std::shared_ptr<ui::TableViewCell> SetupViewController::cellForRow(ui::TableView& table,
                                                                   ui::IndexPath ip) {
  // A reused cell that is not an IndividualCell casts to null and is replaced by a new one, so the
  // icon and title1 accesses below always have a cell to act on.
  auto cell = std::dynamic_pointer_cast<IndividualCell>(table.dequeueReusableCell("setupCell"));
  if (!cell) cell = std::make_shared<IndividualCell>("setupCell");
  // Rows outside 0–2 come back as a plain reused or fresh cell with no icon or title set.
  if (ip.row >= 0 && ip.row < 3) {
    cell->icon->setImageNamed(kRows[ip.row].icon);
    cell->title1->setText(kRows[ip.row].title);
  }
  return cell;
}

void SetupViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // Calls the row's member function through the pointer in kRows. The deselect runs for every row,
  // including out-of-range ones, so no row stays highlighted after a push.
  if (ip.row >= 0 && ip.row < 3) (this->*kRows[ip.row].action)();
  table.deselectRow(ip, true);
}

void SetupViewController::yjfk() {
  if (auto nav = navigationController()) nav->push(std::make_shared<FeedbackController>(), true);
}

void SetupViewController::bbxx() {
  if (auto nav = navigationController()) nav->push(std::make_shared<VersionInfoController>(), true);
}

void SetupViewController::qlhc() {
  // The cancel button takes index 0 and "确定" takes index 1, which is the only index
  // alertViewClickedButton acts on.
  ui::AlertView::make("提示", "清空您手机上所有单人和群聊的聊天记录", self<SetupViewController>(),
                      "取消", {"确定"})
      ->show();
}

void SetupViewController::alertViewClickedButton(ui::AlertView&, int index) {
  if (index == 1) clearChatsAndCache();
}

void SetupViewController::clearChatsAndCache() {
  auto user = LoginedUser::getLoginedUser();
  // If there is no logged-in user, the message store is never touched and the result counts as a
  // failure.
  const bool committed = user && MsgListDao::clearMsgByAccountId(user->accountId);
  // The cache is evicted whether or not the store committed, so even the failure path leaves the
  // cache empty.
  CacheUtils::sharedInstance().evictAll();
  if (!committed) {
    Toast::makeText(kClearFailedText);
    return;
  }
  Toast::makeText(kClearedText);
  TavuAppUtils::postNotificationName("refresh_message_list");
}

void SetupViewController::tcdl() {
  // The flag is set before any work and is not cleared here, so every later tap on this screen
  // returns at once.
  if (loggingOut_) return;
  loggingOut_ = true;
  loginedUser_ = LoginedUser::getLoginedUser();
  // The server report's result is ignored; the rest of the logout in the animation callback goes
  // ahead whether it succeeds or fails.
  std::make_shared<LoginTask>()->doLoginOut([](bool, std::optional<Json>) {});
  PopUtils::sharePopUtils().addPopAnimation2(tuichu_, [](const ui::SpringAnimation&, bool) {
    auto& hooks = AppHooks::shared();
    // Unbinding needs the logged-in record, so it goes before the logout.
    if (hooks.unBindPushInfo) hooks.unBindPushInfo();
    LoginedUser::logout();
    LoginedUser::removeLoginedUserFromFile();
    // After the file is removed, any record that getLoginedUser still returns is written back to
    // the file, so a logged-out record stays on disk.
    if (auto user = LoginedUser::getLoginedUser()) LoginedUser::saveLoginedUserToFile(*user);
    // Showing the login screen comes before disconnecting the long connection; both run inside the
    // animation's completion, after the button's pop effect.
    MainControllerV2::showLoginScreen();
    if (hooks.disConnect) hooks.disConnect();
  });
}

}  // namespace ql
