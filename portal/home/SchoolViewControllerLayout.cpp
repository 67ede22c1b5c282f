/*
 * Builds the home page's tool grid. tilesFor picks the ordered tiles for a role: visitors and
 * parents or students get fixed lists of ten, teachers get six fixed tiles plus up to four more by
 * duty. m_InitView takes out any earlier grid, then lays the tiles five to a row in a tagged white
 * container. Each tile's tag is its numeric id, and its tap is routed by role to one of the page's
 * three handlers. The page is held weakly, so a tap after it is gone does nothing.
 */
#include "portal/home/SchoolViewControllerLayout.h"

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "portal/SchoolViewControllerV2.h"
#include "portal/home/MessageTopCell.h"
#include "portal/home/ModuleIds.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

using Ids = ModuleIds;

// Pairs an id with its table name; ids the table lacks get an empty name.
SchoolViewControllerLayout::Tile tile(const char* id, bool isNew = false) {
  return {{id, ModuleIds::tileName(id)}, isNew};
}

}  // namespace

std::vector<SchoolViewControllerLayout::Tile> SchoolViewControllerLayout::tilesFor(
    const LoginedUser* user) {
  if (!user) {
    return {tile(Ids::kClassChat),        tile(Ids::kClassAlbum), tile(Ids::kMessageHub),
            tile(Ids::kDailyRemark),      tile(Ids::kScoreQuery), tile(Ids::kAttendance),
            tile(Ids::kColleagueMessage), tile(Ids::kTimetable),  tile(Ids::kContacts),
            tile(Ids::kInvitation)};
  }
  if (user->isTeacher()) {
    // Homework, daily remarks and the timetable need class or course charge; notices need school
    // admin, grade charge or class charge. A teacher with none of these gets six tiles.
    const bool chargesClass = user->isClassChargeTeacherBOOL() || user->isCourseChargeTeacherBOOL();
    const bool sendsNotices = user->isSchoolAdminBOOL() || user->isGradeChargeTeacherBOOL() ||
                              user->isClassChargeTeacherBOOL();
    std::vector<Tile> tiles;
    if (chargesClass) tiles.push_back(tile(Ids::kHomework));
    for (const char* id : {Ids::kClassChat, Ids::kContacts, Ids::kClassAlbum, Ids::kMessageHub}) {
      tiles.push_back(tile(id));
    }
    if (sendsNotices) tiles.push_back(tile(Ids::kClassNotice));
    if (chargesClass) tiles.push_back(tile(Ids::kDailyRemark));
    tiles.push_back(tile(Ids::kPointsMall, true));
    if (chargesClass) tiles.push_back(tile(Ids::kTimetable));
    tiles.push_back(tile(Ids::kInvitation));
    return tiles;
  }
  return {tile(Ids::kMessageHub),       tile(Ids::kClassChat),  tile(Ids::kContacts),
          tile(Ids::kClassAlbum),       tile(Ids::kAttendance), tile(Ids::kScoreQuery),
          tile(Ids::kOrderQuery),       tile(Ids::kTimetable),  tile(Ids::kInvitation),
          tile(Ids::kPhotoSearch, true)};
}

std::shared_ptr<ui::View> SchoolViewControllerLayout::m_InitView(
    const std::shared_ptr<SchoolViewControllerV2>& page, const std::shared_ptr<LoginedUser>& user) {
  const auto& root = page->root();
  // One grid at a time: an earlier build's container leaves before the new one comes.
  while (auto old = root->viewWithTag(SchoolViewControllerV2::kTileGridTag)) {
    old->removeFromSuperview();
  }
  const double width = ui::Screen::bounds().width();
  // Five equal columns: a 375-wide screen gives 75-wide tiles.
  const double tileWidth = width / kColumns;
  container = std::make_shared<ui::View>(ui::Rect{0, kTop, width, kHeight});
  container->setBackgroundColor(ui::Color::white());
  container->setTag(SchoolViewControllerV2::kTileGridTag);
  root->addSubview(container);

  // Only a record that logs in automatically counts; anything else gets the visitor tiles and
  // handler.
  const bool loggedIn = user && user->isAutoLogin();
  const LoginedUser* role = loggedIn ? user.get() : nullptr;
  std::weak_ptr<SchoolViewControllerV2> weak = page;
  const auto list = tilesFor(role);
  for (size_t i = 0; i < list.size(); ++i) {
    // Index 7 lands in column 7 % 5 = 2 and row 7 / 5 = 1, i.e. x 150 and y 68 at 375 wide.
    const double x = static_cast<double>(i % kColumns) * tileWidth;
    const double y = static_cast<double>(i / kColumns) * kTileHeight;
    auto cell = MessageTopCell::initMessageCell({x, y, tileWidth, kTileHeight}, list[i].module,
                                                list[i].isNew, page->isChunjieVersion());
    // The tag is the id read as an integer, e.g. "104003" becomes 104003.
    cell->setTag(std::stoi(list[i].module.moduleId));
    cell->action = !role               ? MessageTopCell::Action::NotLogined
                   : role->isTeacher() ? MessageTopCell::Action::Tools
                                       : MessageTopCell::Action::Tools4;
    // The action is captured by value, so the handler follows the role at build time.
    cell->addAction(ui::ControlEvent::TouchUpInside, [weak, action = cell->action](ui::Control& c) {
      auto self = weak.lock();
      if (!self) return;
      // Passes the tapped tile itself, so the handler can read its tag.
      auto tapped = c.self<ui::Control>();
      switch (action) {
        case MessageTopCell::Action::NotLogined:
          self->moduleClickNotlogined(tapped);
          break;
        case MessageTopCell::Action::Tools:
          self->moduleClickTools(tapped);
          break;
        case MessageTopCell::Action::Tools4:
          self->moduleClickTools4(tapped);
          break;
      }
    });
    container->addSubview(cell);
    tiles.push_back(cell);

    // Only logged-in grids get the dot, placed inside the class-chat tile.
    if (role && list[i].module.moduleId == ModuleIds::kClassChat) {
      // Sits near the tile's lower right: 75-wide tiles put it at x 68, y 65.
      unreadPoint = std::make_shared<ui::Label>(ui::Rect{tileWidth - 7, tileWidth - 10, 5, 5});
      unreadPoint->setCornerRadius(2.5);
      unreadPoint->setClipsToBounds(true);
      unreadPoint->textColor = ui::Color::white();
      unreadPoint->alignment = ui::TextAlignment::Center;
      unreadPoint->font = ui::Font::system(10);
      unreadPoint->setBackgroundColor(ui::Color::pattern("icon_point_new"));
      unreadPoint->setHidden(true);
      cell->addSubview(unreadPoint);
    }
  }
  return container;
}

}  // namespace ql
