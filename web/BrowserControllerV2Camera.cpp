// The modern browser's camera exchange: the page's "invokeCamera" message, the source sheet, the
// picker, and the picture back to the page that asked, encoded off the main loop.
#include "foundation/SecurityUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/ImageUtil.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/media/PhotoAlbum.h"
#include "web/BrowserControllerV2.h"

namespace ql {

void BrowserControllerV2::invokeCamera() {
  cameraPage_ = webView()->currentURL();
  ui::ActionSheet::make("", self<BrowserControllerV2>(), "取消", std::nullopt,
                        {"拍照", "从手机相册选择"})
      ->showInView(view());
}

void BrowserControllerV2::actionSheetClickedButton(ui::ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  const auto source = index == sheet.firstOtherButtonIndex() ? ui::ImageSource::Camera
                                                             : ui::ImageSource::PhotoLibrary;
  // After the sheet's own callback has returned.
  std::weak_ptr<BrowserControllerV2> weak = self<BrowserControllerV2>();
  platform::dispatchMain([weak, source] {
    if (auto b = weak.lock()) TavuAppUtils::openImagePicker(b, source, true);
  });
}

void BrowserControllerV2::imagePickerDidCancel(ui::ImagePickerController& picker) {
  picker.dismiss(true);
}

void BrowserControllerV2::imagePickerDidFinish(ui::ImagePickerController& picker,
                                               const ui::PickedMedia& media) {
  picker.dismiss(true);
  const bool camera = media.source == ui::ImageSource::Camera;
  if (!camera && media.mediaType != ui::kMediaTypeImage) return;
  auto image = ImageUtil::fixImageOrientation(media.originalImage);
  if (!image) return;
  // Only a new shot goes to the album; a library picture is there already.
  if (camera) platform::PhotoAlbum::shared().writeImage(*image, {});
  const std::string page = cameraPage_.value_or("");
  if (page != webView()->currentURL()) {
    QL_LOGI("picture dropped: the page that asked for it is gone");
    return;
  }
  LoadingView::show(kProcessingText);
  std::weak_ptr<BrowserControllerV2> weak = self<BrowserControllerV2>();
  platform::dispatchGlobal<std::optional<std::string>>(
      [image]() -> std::optional<std::string> {
        auto jpeg = image->jpegData(0.3);
        if (!jpeg) return std::nullopt;
        return SecurityUtils::base64Encode(*jpeg);
      },
      [weak, page](std::optional<std::string> base64) {
        LoadingView::dismiss();
        auto b = weak.lock();
        if (!b || !base64) return;
        if (b->webView()->currentURL() != page) {
          QL_LOGI("picture dropped: the page that asked for it is gone");
          return;
        }
        b->webView()->evaluateJavaScript("invokeCameraCallBack('" + *base64 + "');");
      });
}

}  // namespace ql
