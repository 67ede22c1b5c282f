/*
 * Builds the class QR-code page and saves its card. viewDidLoad lays out a white card sized from
 * the screen bounds, draws the QR code of joinLink() into it, and puts a "保存" button on the right
 * of the navigation bar. The button opens an action sheet whose first entry renders the card view
 * at screen scale and hands it to the photo album. The album answers later, and a toast is shown
 * only if the page still exists then.
 */
#include "media/ClassQRCodeView.h"

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "media/QRRenderer.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Describe.h"
#include "store/LoginedUser.h"

namespace ql {

std::string ClassQRCodeView::joinLink() const {
  auto user = LoginedUser::getLoginedUser();
  // No logged-in user, or one without a school id, gives an empty schoolId value rather than
  // dropping the parameter.
  std::string schoolId = user && user->schoolId ? *user->schoolId : std::string();
  // Encoded one by one, so an id cannot add or cut parameters of the link.
  return platform::Config::shared().string("portal") +
         "/openNewUserByQRCode.htm?schoolId=" + StringUtils::urlEncode(schoolId) +
         "&classId=" + StringUtils::urlEncode(classId);
}

void ClassQRCodeView::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  auto& colors = AppColor::sharedAppColor();
  auto v = view();
  v->setBackgroundColor(colors.colorWithString("#232736"));
  ui::Rect screen = ui::Screen::bounds();
  const double SW = screen.width(), SH = screen.height();

  root = ui::View::make(ui::Rect{15, 50, SW - 30, SH - 200});
  root->setBackgroundColor(ui::Color::white());
  v->addSubview(root);

  nameLabel = ui::View::make<ui::Label>(ui::Rect{0, 30, SW - 30, 18});
  nameLabel->setText(className);
  nameLabel->alignment = ui::TextAlignment::Center;
  nameLabel->font = ui::Font::system(18);
  nameLabel->textColor = colors.colorWithString("#333333");
  root->addSubview(nameLabel);

  // The code is square and centred in the card: on a 375-pt screen it is 275 pt wide, leaving 35
  // pt on each side of the 345-pt card.
  const float side = static_cast<float>(SW - 100);
  codeView = std::make_shared<ui::ImageView>(ui::Rect{35, 70.5, side, side});
  codeView->setImage(QRRenderer::render(joinLink(), side));
  root->addSubview(codeView);

  // The caption's y is 30 pt less than the card's height (SH - 200): on a 667-pt screen it sits at
  // 437 in a 467-pt card.
  captionLabel = ui::View::make<ui::Label>(ui::Rect{0, SH - 230, SW - 30, 9});
  captionLabel->setText(kCaption);
  captionLabel->alignment = ui::TextAlignment::Center;
  captionLabel->font = ui::Font::system(9);
  captionLabel->textColor = colors.colorWithString("#333333");
  root->addSubview(captionLabel);

  initRightButton();
}

void ClassQRCodeView::initRightButton() {
  saveButton = ui::Button::make({0, 0, 52, 30});
  saveButton->setTitle("保存", ui::ControlState::Normal);
  saveButton->setTitle("保存", ui::ControlState::Highlighted);
  saveButton->titleLabel().font = ui::Font::system(16);
  saveButton->addTarget<ClassQRCodeView>(self<ClassQRCodeView>(), ui::ControlEvent::TouchUpInside,
                                         [](ClassQRCodeView& s, ui::Control&) { s.showSheet(); });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(saveButton));
}

void ClassQRCodeView::showSheet() {
  // The page answers its own sheet, so taps come back to actionSheetClickedButton.
  auto delegate = std::dynamic_pointer_cast<ui::ActionSheetDelegate>(self<ClassQRCodeView>());
  ui::ActionSheet::make("", delegate, "取消", std::nullopt, {"保存图片"})->showInView(view());
}

void ClassQRCodeView::actionSheetClickedButton(ui::ActionSheet&, int index) {
  // Index 0 is "保存图片"; the cancel button gives another index and does nothing.
  if (index == 0) saveImage();
}

void ClassQRCodeView::saveImage() {
  // Renders the card alone, not the dark page around it: 345 x 467 pt become 690 x 934 pixels at
  // scale 2.
  auto card = ui::render(root, ui::Screen::scale());
  if (!card) return;
  std::weak_ptr<ClassQRCodeView> weak = self<ClassQRCodeView>();
  platform::PhotoAlbum::shared().writeImage(*card, [weak](bool ok, const std::string& error) {
    // The write answers asynchronously; if the page has been released by then, no toast is shown.
    if (!weak.lock()) return;
    if (ok) {
      Toast::makeText(std::string("已保存至系统相册"), ToastDurationLong);
    } else {
      QL_LOGE("saving the card failed: {}", error);
      Toast::makeText(std::string("保存失败"), ToastDurationLong);
    }
  });
}

}  // namespace ql
