/*
 * The introduction editor: it builds a text view prefilled with the current introduction and a
 * confirm button under it. Confirming refuses blank text, then checks the text's UTF-16 length
 * against the limit of the works screen's category. Text that passes is handed back to the works
 * screen, and the editor pops to it.
 */
#include "web/EntryIntroViewController.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "platform/ui/NavigationController.h"
#include "web/EntryCategory.h"
#include "web/EntryEditViewController.h"

namespace ql {

// Any name without a category, or a category whose introLimit is 0, gives no limit, so confirm
// skips the length check; 鸢尾花 gives 200.
std::optional<size_t> EntryIntroViewController::limitOf(const std::string& category) {
  const EntryCategory* c = EntryCategory::byName(category);
  if (!c || c->introLimit == 0) return std::nullopt;
  return c->introLimit;
}

void EntryIntroViewController::viewDidLoad() {
  extendedLayout = false;  // the editor starts under the navigation bar
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  setTitle("作品简介");
  initLayout();
}

void EntryIntroViewController::initLayout() {
  const double W = view()->bounds().width();
  const auto resolution = UIDeviceResolutions::currentResolution();
  // The two 480-point resolution classes get 130; every other class gets 190. The button then sits
  // 25 below, for example at 155.
  const double editHeight =
      resolution == ResolutionPhone480 || resolution == ResolutionPhone960 ? 130 : 190;
  containerView = std::make_shared<ui::View>(view()->bounds());
  edit = std::make_shared<MUITextView>(ui::Rect{0, 10, W, editHeight});
  edit->setBackgroundColor(ui::Color::white());
  edit->font = ui::Font::system(14);
  edit->setPlaceholder("请输入作品简介...");
  // Left empty when there is no text, so the placeholder shows.
  if (!content.empty()) edit->setText(content);
  containerView->addSubview(edit);
  confirmButton = ui::Button::make({12, editHeight + 25, W - 24, 44});
  confirmButton->setTitle("确认", ui::ControlState::Normal);
  ButtonStyleUtil::setLoginBtnButtonStyle({confirmButton});
  confirmButton->addTarget<EntryIntroViewController>(
      self<EntryIntroViewController>(), ui::ControlEvent::TouchUpInside,
      [](EntryIntroViewController& s, ui::Control&) { s.conformBtnClick(); });
  containerView->addSubview(confirmButton);
  view()->addSubview(containerView);
}

void EntryIntroViewController::conformBtnClick() {
  const std::string text = edit->text();
  // Whitespace-only text such as " \n  \n" counts as empty here, but text that passes is kept
  // untrimmed.
  if (Validators::isEmpty(text)) {
    Toast::makeText("写点什么呗～");
    return;
  }
  auto works = viewController.lock();
  // If the works screen is gone, the category is empty and no limit applies. Length is counted in
  // UTF-16 units, so an emoji counts as 2.
  if (const auto limit = limitOf(works ? works->typeString() : std::string());
      limit && Utf16::length(text) > *limit) {
    Toast::makeText("字数不能超过" + std::to_string(*limit), ToastPositionMiddle);
    return;
  }
  // Without the works screen there is nothing to hand back to, so the editor stays open.
  if (!works) return;
  works->setContent(text);
  // Pops straight to the works screen, not just one level back.
  if (auto nav = navigationController()) nav->popTo(works, true);
}

}  // namespace ql
