#pragma once
// The class QR-code page "班级二维码": a white card with the class name, the QR code of the
// portal's join link for the user's school and this class, and a caption. "保存" offers to save
// the card to the photo album.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class ClassQRCodeView : public BaseViewController, public ui::ActionSheetDelegate {
 public:
  std::string classId;
  std::string className;

  void viewDidLoad() override;
  std::string screenName() const override { return "ClassQRCodeView"; }

  void initRightButton();
  void showSheet();
  void actionSheetClickedButton(ui::ActionSheet& sheet, int index) override;
  void saveImage();

  // The join link: portal base, then the ids, each percent-encoded.
  std::string joinLink() const;

  // What the page built (for tests and the demo).
  std::shared_ptr<ui::View> root;
  std::shared_ptr<ui::Label> nameLabel, captionLabel;
  std::shared_ptr<ui::ImageView> codeView;
  std::shared_ptr<ui::Button> saveButton;

  static constexpr const char* kTitle = "班级二维码";
  static constexpr const char* kCaption = "扫描二维码订购青萝学";
};

}  // namespace ql
