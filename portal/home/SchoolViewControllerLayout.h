#pragma once
// The home page's tool-tile grid: the tiles of the user's role, five to a row, in a white
// container tagged 333 inside the page's scroll view, and the small "new" dot of the class-chat
// tile. Visitors, teachers (by duty) and parents or students each get their own ten tiles.
#include <memory>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "portal/Module.h"

namespace ql {

class LoginedUser;
class MessageTopCell;
class SchoolViewControllerV2;

class SchoolViewControllerLayout {
 public:
  static constexpr double kTop = 95;
  static constexpr double kHeight = 143;
  static constexpr double kTileHeight = 68;
  static constexpr int kColumns = 5;

  struct Tile {
    Module module;
    bool isNew = false;
  };
  // The tiles of a record (none: the visitor's), in grid order.
  static std::vector<Tile> tilesFor(const LoginedUser* user);

  // Builds the grid into the page's `root`, taking out the grid an earlier build left there. The
  // grid follows `user`, which the page passes as the stored record.
  std::shared_ptr<ui::View> m_InitView(const std::shared_ptr<SchoolViewControllerV2>& page,
                                       const std::shared_ptr<LoginedUser>& user);

  std::shared_ptr<ui::View> container;
  std::vector<std::shared_ptr<MessageTopCell>> tiles;
  std::shared_ptr<ui::Label> unreadPoint;
};

}  // namespace ql
