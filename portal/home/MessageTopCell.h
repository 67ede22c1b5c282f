#pragma once
// One tool tile of the home grid: the module's icon, its badge (always the second subview, tagged
// with the module id in its accessibility value), an optional "new" mark and the name.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "portal/Module.h"

namespace ql {

class MessageTopCell : public ui::Button {
 public:
  // Which of the page's three tile actions a tap runs.
  enum class Action { NotLogined, Tools, Tools4 };

  static std::shared_ptr<MessageTopCell> initMessageCell(ui::Rect frame, const Module& module,
                                                         bool isNew, bool isChunjie);

  // The badge's look for a count text: 14, 20 or 26 wide for 1, 2 or more characters.
  void showBadge(const std::string& text);
  void hideBadge();

  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::Button> badge;
  std::shared_ptr<ui::ImageView> newMark;  // only on a tile marked new
  std::shared_ptr<ui::Label> nameLabel;
  Module module;
  Action action = Action::NotLogined;

  std::string className() const override { return "MessageTopCell"; }

  using ui::Button::Button;
};

}  // namespace ql
