/*
 * Builds a paged list's views from the screen's member. The table takes the full height less the
 * optional bottom bar, and the empty text is a hidden label laid over the table. The bar's buttons
 * forward taps to the screen's refreshBtnClick and editBtnClick. The table's data source and
 * delegate are the screen itself.
 */
#include "messages/boxes/PagedMessageListLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "messages/boxes/PagedMessageList.h"

namespace ql {
namespace {

// Colours are read from hex text through the app's shared colour store.
ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

// A 24 x 24 bar button whose pressed image is its image at 20 %.
std::shared_ptr<ui::Button> barButton(ui::Rect frame, const char* image) {
  auto b = ui::Button::make(frame);
  auto picture = ui::Image::named(image);
  b->setImage(picture);
  b->setImage(ButtonStyleUtil::transparentImage(picture, 0.2), ui::ControlState::Highlighted);
  return b;
}

}  // namespace

ui::View::Ptr PagedMessageListLayout::m_InitView(const std::shared_ptr<PagedMessageList>& screen) {
  const auto bounds = ui::Screen::bounds();
  const double W = bounds.width();
  // H is the screen height less 64, and every frame below is laid out within it.
  const double H = bounds.height() - 64;
  const auto& member = screen->member();
  const double barHeight = member.bar ? kBarHeight : 0;

  containerView = ui::View::make(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(ui::Color::white());
  // The table ends where the bar begins; without a bar, barHeight is 0 and the table fills H.
  msgTableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, W, H - barHeight});
  msgTableView->rowHeight = 62;
  msgTableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  // An empty footer keeps separator lines away from below the last row.
  msgTableView->setTableFooterView(ui::View::make());
  msgTableView->setDataSource(screen);
  msgTableView->setTableDelegate(screen);
  containerView->addSubview(msgTableView);

  // Centred vertically: for H = 600 the 200-high band starts at 200.
  messageLabel = std::make_shared<ui::Label>(ui::Rect{0, (H - 200) / 2, W, 200});
  messageLabel->setText(PagedMessageList::kEmptyText);
  messageLabel->font = ui::Font::system(24);
  messageLabel->textColor = color("#797979");
  messageLabel->alignment = ui::TextAlignment::Center;
  messageLabel->setHidden(true);
  containerView->addSubview(messageLabel);

  if (member.bar) {
    operateBar = ui::View::make(ui::Rect{0, H - kBarHeight, W, kBarHeight});
    operateBar->setBackgroundColor(color("#f8f8f9"));
    // Starts at x = 50 and is 100 narrower than the screen, so it clears the 24-wide buttons at
    // 16–40 and at W−40 to W−16.
    refreshTimeLabel = std::make_shared<ui::Label>(ui::Rect{50, 0, W - 100, kBarHeight});
    refreshTimeLabel->font = ui::Font::system(16);
    refreshTimeLabel->textColor = color("#8e8e93");
    refreshTimeLabel->alignment = ui::TextAlignment::Center;
    refreshTimeLabel->setBackgroundColor(ui::Color::clear());
    operateBar->addSubview(refreshTimeLabel);
    refreshBtn = barButton({16, 10, 24, 24}, "icon_lss_refresh");
    refreshBtn->addTarget<PagedMessageList>(
        screen, ui::ControlEvent::TouchUpInside,
        [](PagedMessageList& s, ui::Control&) { s.refreshBtnClick(); });
    operateBar->addSubview(refreshBtn);
    if (member.pen) {
      // The pen's right edge sits 16 from the screen's right edge, mirroring the refresh button's
      // 16 at the left.
      penBtn = barButton({W - 40, 10, 24, 24}, "icon_lss_pen");
      penBtn->addTarget<PagedMessageList>(
          screen, ui::ControlEvent::TouchUpInside,
          [](PagedMessageList& s, ui::Control&) { s.editBtnClick(); });
      operateBar->addSubview(penBtn);
    }
    containerView->addSubview(operateBar);
  }
  screen->view()->addSubview(containerView);
  return containerView;
}

}  // namespace ql
