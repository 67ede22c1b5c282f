/*
 * Runs the winner's card screen. On load it sets the title and a light grey background, then has
 * the layout build the card from the decoded content; the layout wires the card's button back to
 * shareToFriends. Sharing always sends the fixed activity text followed by the portal's
 * free-traffic page, whatever the content says.
 */
#include "web/ShareController.h"

#include "foundation/AppColor.h"
#include "platform/config/Config.h"
#include "shell/MainControllerV2.h"
#include "web/ShareControllerLayout.h"
#include "web/ShareUtils.h"

namespace ql {

void ShareController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("分享");
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#efefef"));
  initDialogView();
}

void ShareController::initDialogView() {
  layout_ = std::make_shared<ShareControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<ShareController>(), displayedContent()));
}

std::string ShareController::displayedContent() const {
  // percentDecode yields no value when content isn't valid escaped UTF-8, and value_or then shows
  // the raw text, so "50%off %ZZ" is shown as delivered while "a+b%20c" becomes "a+b c".
  return MainControllerV2::percentDecode(content).value_or(content);
}

void ShareController::shareToFriends(const ui::View::Ptr& sender) {
  // The shared text is the activity's own; the card's text is never sent.
  ShareUtils::shareShareUtils().initShareActionSheet4Liuliang(
      sender, std::string(kShareText) +
                  platform::Config::shared().string(platform::Config::kPortal) + kFreeTrafficPage);
}

}  // namespace ql
