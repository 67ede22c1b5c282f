/*
 * Builds the "更多工具" screen. `modulesFor` picks the modules for the user's role, `viewDidLoad` lays
 * them out as a three-column grid of `ModuleView` tiles, and a tap runs `moduleTapped`. That pops
 * the tile and, when the animation ends, passes the tile's module id to a new `ModuleView` acting
 * as dispatcher. `isLoading_` is set on the tap and cleared in the animation's completion, so taps
 * in between are ignored. Analytics page timing starts in `viewWillAppear` and ends in
 * `viewWillDisappear`.
 */
#include "shell/MoreToolsViewControllerV2.h"

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"

namespace ql {

std::vector<Module> MoreToolsViewControllerV2::modulesFor(const LoginedUser* user) {
  // No user, or a non-teacher, gets the same fixed five modules. A teacher's list is built from
  // duties.
  if (!user || !user->isTeacher()) {
    return {{"102008", "平安签到"},
            {"102007", "成绩查询"},
            {"102009", "订购查询"},
            {"101010", "课程表"},
            {"105007", "人人分享"}};
  }
  const bool classCharge = user->isClassChargeTeacherBOOL();
  const bool course = user->isCourseChargeTeacherBOOL();
  // The grade flag goes through `toStringTureOrFalse`. The tests' grade-head case stores "1" and
  // still gets 101001, so that value counts as true.
  const bool gradeHead =
      StringUtils::toStringTureOrFalse(Json(user->isGradeChargeTeacher.value_or(""))) == "true";
  std::vector<Module> out;
  // A duty adds modules, and several duties share them. A course-only teacher gets 104006, 101005,
  // 101004, 101010, 105007; an administrator gets 101001, 101004, 105007.
  if (classCharge || course) out.push_back({"104006", "老师说"});
  if (user->isSchoolAdminBOOL() || gradeHead || classCharge) out.push_back({"101001", "发通知"});
  if (classCharge || course) out.push_back({"101005", "日常表现"});
  out.push_back({"101004", "同事留言"});
  if (classCharge || course) out.push_back({"101010", "课程表"});
  out.push_back({"105007", "人人分享"});
  return out;
}

void MoreToolsViewControllerV2::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the grid starts under the navigation bar
  setTitle(kPageName);
  view()->setBackgroundColor(ui::Color::white());
  auto& colors = AppColor::sharedAppColor();
  const double SW = ui::Screen::bounds().width();
  const double SH = ui::Screen::bounds().height();
  // The root covers the screen minus 64 points.
  auto root = std::make_shared<ui::View>(ui::Rect{0, 0, SW, SH - 64});
  root->setBackgroundColor(colors.colorWithString("#ededf3"));
  view()->addSubview(root);

  auto user = LoginedUser::getLoginedUser();
  modules_ = modulesFor(user.get());
  const bool teacher = user && user->isTeacher();
  auto section = std::make_shared<ui::View>(ui::Rect{0, 0, SW, 30});
  header_ = std::make_shared<ui::Label>(ui::Rect{12, 0, SW - 12, 30});
  header_->setText(teacher ? "教师办公" : "个人查询");
  header_->font = ui::Font::system(12);
  section->addSubview(header_);
  root->addSubview(section);

  const int n = static_cast<int>(modules_.size());
  // Ceiling of n/3. For example, n = 6 gives (5)/3+1 = 2 rows and a grid 79*2+8 = 166 high. An
  // empty list still reserves one row.
  const int rows = n == 0 ? 1 : (n - 1) / 3 + 1;
  grid_ = std::make_shared<ui::View>(ui::Rect{0, 30, SW, 79.0 * rows + 8});
  grid_->setBackgroundColor(ui::Color::white());
  root->addSubview(grid_);
  for (int i = 0; i < n; ++i) {
    // Column i%3 and row i/3 at 79-point spacing. Tile 4 lands at (SW/3, 79) with size SW/3 by 57.
    auto tile = ModuleView::initModuleView({SW / 3 * (i % 3), 79.0 * (i / 3), SW / 3, 57},
                                           &modules_[i], false);
    tile->setTag(i);
    // Both id lists get the same ids in tile order, so indexes line up with `tiles_` whichever
    // list a tap picks.
    teacherModuleIds_.push_back(modules_[i].moduleId);
    otherModuleIds_.push_back(modules_[i].moduleId);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Captures the index, so the tap reports its own tile to `moduleTapped`.
    tap->addTarget<MoreToolsViewControllerV2>(
        self<MoreToolsViewControllerV2>(),
        [i](MoreToolsViewControllerV2& s, ui::GestureRecognizer&) { s.moduleTapped(i); });
    tile->addGestureRecognizer(tap);
    grid_->addSubview(tile);
    tiles_.push_back(tile);
  }
}

void MoreToolsViewControllerV2::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void MoreToolsViewControllerV2::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kPageName);
}

void MoreToolsViewControllerV2::moduleTapped(int index) {
  // Drops taps while one is opening, and drops any index outside the tiles.
  if (isLoading_ || index < 0 || index >= static_cast<int>(tiles_.size())) return;
  isLoading_ = true;
  auto dispatcher = std::make_shared<ModuleView>();
  auto user = LoginedUser::getLoginedUser();
  // The list is chosen by the role at tap time; both lists were filled from the same modules.
  const std::string id = (user && user->isTeacher() ? teacherModuleIds_ : otherModuleIds_)[index];
  std::weak_ptr<MoreToolsViewControllerV2> weak = self<MoreToolsViewControllerV2>();
  PopUtils::sharePopUtils().addPopAnimation1(
      tiles_[index], [weak, dispatcher, id](const ui::SpringAnimation&, bool) {
        auto s = weak.lock();
        if (!s) return;
        // Cleared before dispatch, so the next tap is accepted even if the module opens nothing.
        s->isLoading_ = false;
        dispatcher->enterModule(s->navigationController(), id);
      });
}

}  // namespace ql
