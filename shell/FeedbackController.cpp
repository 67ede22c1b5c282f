/*
 * Drives the feedback screen. viewDidLoad builds the layout, and the layout's bar button calls
 * onClickSend. The send runs a FeedbackTask, and one finish handler dismisses the overlay, toasts
 * the message and drops the keyboard. Page views are logged from appear to disappear.
 */
#include "shell/FeedbackController.h"

#include "foundation/AppColor.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/services/Analytics.h"
#include "shell/FeedbackControllerLayout.h"
#include "shell/FeedbackTask.h"

namespace ql {

void FeedbackController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  setTitle(kPageName);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  layout_ = std::make_shared<FeedbackControllerLayout>();
  // layout_ is assigned first, so the send button added here always finds the text view it reads.
  layout_->m_InitView(self<FeedbackController>());
}

void FeedbackController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void FeedbackController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kPageName);
}

void FeedbackController::onClickSend() {
  const std::string text = layout_->edit->text();
  if (Validators::isEmpty(text)) {
    Toast::makeText(kBlankText);
    return;
  }
  LoadingView::show(kSendingText);
  // With a weak pointer the screen can be released while the request is out; the overlay and toast
  // still run, but the keyboard is then left alone.
  std::weak_ptr<FeedbackController> weak = self<FeedbackController>();
  auto finish = [weak](const std::optional<TaskResult>& result) {
    LoadingView::dismiss();
    Toast::makeText(result ? result->message : std::nullopt);
    if (auto s = weak.lock()) s->layout_->edit->resignFirstResponder();
  };
  // The same handler serves both success and failure, so the overlay is dismissed on either path.
  std::make_shared<FeedbackTask>()->excute(
      Json{{"content", text}}, [finish](const TaskResult& r) { finish(r); }, finish);
}

}  // namespace ql
