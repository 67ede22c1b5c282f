#pragma once
// "请选择模式": homework as text ("发短信", the form composer's text-homework mode) or as a voice
// clip ("发语音", the voice composer). A tapped tile pops, and its screen is pushed only when the
// pop has ended.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "messages/compose/SendModeView.h"

namespace ql {

class ChooseSendModeViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "ChooseSendModeViewController"; }

  void messagesClick();
  void voiceClick();

  std::shared_ptr<SendModeView> messageTile, voiceTile;
  static constexpr const char* kTitle = "请选择模式";

 private:
  void popThenPush(const std::shared_ptr<SendModeView>& tile,
                   const std::shared_ptr<ui::ViewController>& next);
};

}  // namespace ql
