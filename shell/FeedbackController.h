#pragma once
// The feedback screen "意见反馈": a free text sent to the application server with "发送". A blank
// text is refused with a toast; otherwise the overlay shows while the text is sent, and the
// server's message (or the task's own failure text) is shown whatever the outcome. The text stays,
// so it can be sent again.
#include <memory>

#include "foundation/BaseViewController.h"

namespace ql {

class FeedbackControllerLayout;

class FeedbackController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "FeedbackController"; }

  void onClickSend();

  const std::shared_ptr<FeedbackControllerLayout>& layout() const { return layout_; }

  static constexpr const char* kPageName = "意见反馈";
  static constexpr const char* kBlankText = "写点什么呗～";
  static constexpr const char* kSendingText = "我在努力提交中...";

 private:
  std::shared_ptr<FeedbackControllerLayout> layout_;
};

}  // namespace ql
