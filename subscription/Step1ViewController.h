#pragma once
// Phone verification "获取验证码": the visitor types a phone number, asks for an SMS code (with a
// 60-second countdown on the button) and types it; "下一步" validates the pair. Then either the
// phone's business-hall orders are fetched and the activation opens (`isJihuo`), or the client
// order form opens with the validated phone. The typed code lives only in its field and in the
// one validation request. Main loop only.
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/TextInput.h"

namespace ql {

class Step1ViewControllerLayout;

class Step1ViewController : public BaseViewController, public ui::TextFieldDelegate {
 public:
  bool isJihuo = false;  // set by the opener: the business-hall path

  ~Step1ViewController() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  std::string screenName() const override { return "Step1ViewController"; }

  void yzmBtnClick();
  void nextStepBtnClick();

  bool textFieldShouldChange(ui::TextField&, ui::TextRange range, const std::string&) override;
  bool textFieldShouldReturn(ui::TextField&) override;

  bool isLoading() const { return isLoading_; }
  int count() const { return count_; }
  const std::shared_ptr<Step1ViewControllerLayout>& layout() const { return layout_; }

  static constexpr const char* kTitle = "获取验证码";
  static constexpr const char* kNoPhoneText = "请输入您的手机号码";
  static constexpr const char* kNoCodeText = "请输入您收到的验证码";
  static constexpr const char* kWaitText = "请稍候...";
  static constexpr const char* kFailedText = "网络异常，请重试";
  static constexpr size_t kMaxPosition = 15;
  static constexpr int kCountdownSeconds = 60;

 private:
  void getVerifyCode(const std::string& phone);
  void codeSent(bool ok, const std::optional<Json>& reply);
  void startCountdown();
  void tick();
  void validated(const std::string& phone, bool ok, const std::optional<Json>& reply);
  void hallOrders(const std::string& phone, bool ok, const std::optional<Json>& reply);
  void refuse(ui::TextField& field, const std::string& text);

  std::shared_ptr<Step1ViewControllerLayout> layout_;
  platform::TimerPtr timer_;
  int count_ = 0;
  bool isLoading_ = false;
  bool focused_ = false;
};

}  // namespace ql
