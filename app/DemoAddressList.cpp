// The demo's plain address list "通讯录": the demo teacher opens it from the teachers' tool grid,
// and it prints the tabs and the first class's rows with their second lines.
#include <chrono>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "contacts/AddressListViewController.h"
#include "contacts/AddressListViewControllerLayout.h"
#include "contacts/AddressTableViewCell.h"
#include "platform/Json.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/TeacherHelperController.h"
#include "store/LoginedUser.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "address list", what);
}

// The teacher is built from the peer's demo-school entry instead of going through a login. Absent
// fields become empty strings, and null comes back when the school has no such id.
std::shared_ptr<LoginedUser> teacher(peer::Peer& service) {
  const auto entry = service.school().user(peer::kWangId);
  if (!entry) return nullptr;
  auto user = std::make_shared<LoginedUser>();
  user->accountId = peer::kWangId;
  user->userId = entry->value("id", "");
  user->name = entry->value("name", "");
  user->ownerType = entry->value("ownerType", "");
  user->isClassChargeTeacher = entry->value("isClassChargeTeacher", "");
  user->isCourseChargeTeacher = entry->value("isCourseChargeTeacher", "");
  return user;
}

bool run(std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto grid = std::make_shared<TeacherHelperController>();
  nav->push(grid, false);
  grid->openTile("通讯录");
  std::shared_ptr<AddressListViewController> list;
  // `list` is reassigned on each check, so when the wait ends it holds the screen on top. Cells
  // are read only once that screen has a layout and has fully appeared.
  if (!waitFor(
          [&] {
            list = std::dynamic_pointer_cast<AddressListViewController>(nav->topViewController());
            return list && list->layout() != nullptr &&
                   list->appearanceState() == ui::AppearanceState::Appeared;
          },
          kStepLimit))
    return fail(out, "the tile opened no address list");
  printScreen(out, list->title());
  out << "tabs:";
  for (const auto& t : list->tabNames()) out << " " << t;
  out << "\n";
  auto table = list->layout()->addressTableView;
  // Every section and row is printed. A row whose cell is not an AddressTableViewCell is skipped
  // without a line.
  for (int s = 0; s < table->numberOfSections(); ++s) {
    for (int r = 0; r < table->numberOfRows(s); ++r) {
      auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(table->cellForRow({s, r}));
      if (cell)
        out << list->indexTitles()[s] << " " << cell->titleLabel->text << " "
            << cell->secondTitleLabel->text << "\n";
    }
  }
  return true;
}

}  // namespace

int demoAddressList(peer::Peer& service, std::ostream& out) {
  out << "\n== address list ==\n";
  auto nav = AppDelegate::getNavController();
  // The screen count and the current user are recorded so this step can undo both, whether run
  // succeeds or stops partway.
  const auto screens = nav->viewControllers().size();
  const auto before = LoginedUser::getLoginedUser();
  auto user = teacher(service);
  // The comma operator writes the failure line and then answers 1.
  if (!user) return fail(out, "the demo teacher"), 1;
  // Memory only: the record file keeps whoever was logged in.
  LoginedUser::setLoginedUser(user);
  const bool ok = run(out);
  while (nav->viewControllers().size() > screens) nav->pop(false);
  // Restoring the earlier user means the following steps see whoever was logged in before this
  // one.
  LoginedUser::setLoginedUser(before);
  return ok ? 0 : 1;
}

}  // namespace ql::app
