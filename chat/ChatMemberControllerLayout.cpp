/*
 * Builds the members page as one scroll view. It holds a white grid of 98-point cells in four
 * columns, each with a round 60-point head and a name, and below it a band of red buttons. Every
 * cell's tag is its index, which the tap gesture hands to the cellTapped action; the controller
 * recognises the invite cell by that index. Calling loadView again rebuilds every view and
 * replaces the stored pointers.
 */
#include "chat/ChatMemberControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {
namespace {

// Places cell `index` in column index % 4 and row index / 4, inset 10 from the left and 20 from
// the top. With W 320, cw is 75, so cell 5 sits at x 85, y 118.
ui::View::Ptr makeCell(long index, double cw, const std::string& image, const std::string& name,
                       const ui::Color& nameColor) {
  auto cell = std::make_shared<ui::View>(
      ui::Rect{static_cast<double>(index % 4) * cw + 10,
               static_cast<double>(index / 4) * ChatMemberControllerLayout::kCellHeight + 20, cw,
               ChatMemberControllerLayout::kCellHeight});
  cell->setTag(static_cast<int>(index));
  auto head = std::make_shared<ui::ImageView>(ui::Image::named(image));
  head->setFrame({(cw - 60) / 2, 0, 60, 60});
  head->setCornerRadius(30);
  head->setClipsToBounds(true);
  cell->addSubview(head);
  auto label = std::make_shared<ui::Label>(ui::Rect{0, 68, cw, 12});
  label->font = ui::Font::system(12);
  label->alignment = ui::TextAlignment::Center;
  label->textColor = nameColor;
  label->setText(name);
  cell->addSubview(label);
  return cell;
}

}  // namespace

ui::View::Ptr ChatMemberControllerLayout::loadView(const std::vector<UserItem>& members,
                                                   bool withInvite, bool withExit,
                                                   const Actions& actions) {
  auto& colors = AppColor::sharedAppColor();
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H});
  scrollView->setBackgroundColor(colors.colorWithString("#ededf3"));
  scrollView->alwaysBounceVertical = true;

  const double cw = (W - 20) / 4;
  cells.clear();
  for (size_t i = 0; i < members.size(); ++i) {
    cells.push_back(makeCell(static_cast<long>(i), cw, "icon_touxiang_default",
                             members[i].name.value_or(""), colors.colorWithString("#212121")));
  }
  if (withInvite) {
    cells.push_back(makeCell(static_cast<long>(members.size()), cw, "btn_chatting_add_normal",
                             "邀请", colors.colorWithString("#1AB0F5")));
  }
  // The grid ends 10 below the last cell, or is 108 tall when there are no cells. Six cells in two
  // rows give 118 + 98 + 10 = 226.
  double gridHeight = cells.empty() ? 108 : cells.back()->frame().y() + kCellHeight + 10;
  gridView = std::make_shared<ui::View>(ui::Rect{0, 0, W, gridHeight});
  gridView->setBackgroundColor(ui::Color::white());
  for (const auto& cell : cells) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    const long tag = cell->tag();
    auto onTap = actions.cellTapped;
    tap->addAction([onTap, tag](ui::GestureRecognizer&) {
      if (onTap) onTap(tag);
    });
    cell->addGestureRecognizer(tap);
    gridView->addSubview(cell);
  }
  scrollView->addSubview(gridView);
  // The action band starts 10 below the grid.
  gridHeight += 10;

  double y = 10;
  actionView = std::make_shared<ui::View>();
  // Each button sits 8 points into its 70-point slot. After the calls, y is 10 plus 70 per button:
  // 150 with both buttons, 80 without the leave button.
  auto button = [&](const char* title, const std::function<void()>& action) {
    auto b = ui::Button::make(ui::Rect{12, y + 8, W - 24, 44});
    b->setTitle(title);
    ButtonStyleUtil::setRedBtnButtonStyle({b});
    b->addAction(ui::ControlEvent::TouchUpInside, [action](ui::Control&) {
      if (action) action();
    });
    actionView->addSubview(b);
    y += 70;
    return b;
  };
  clearButton = button("清空聊天记录", actions.clear);
  exitButton = withExit ? button("退出群组", actions.exit) : nullptr;
  actionView->setFrame({0, gridHeight, W, y});
  scrollView->addSubview(actionView);
  // Adds 10 and 64 below the band. With both buttons and six cells, the content height is 236 +
  // 150 + 74 = 460.
  scrollView->setContentSize({W, gridHeight + y + 10 + 64});
  return scrollView;
}

}  // namespace ql
