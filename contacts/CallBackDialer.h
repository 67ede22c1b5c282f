#pragma once
// The address books' two row actions: call-back dialling through VoiceCallTask with its toasts,
// ignoring taps while the screen's request is in flight, and the SMS that opens only a plain
// phone number. The contacts screen and the plain address list each keep one dialler.
#include <memory>
#include <optional>
#include <string>

namespace ql {

class CallBackDialer : public std::enable_shared_from_this<CallBackDialer> {
 public:
  // Asks the server to ring the user and then `userId`; a tap while a request runs is ignored.
  void call(const std::string& userId);
  bool dialing() const { return dialing_; }

  // Opens "sms://" with the number, or toasts kNoPhoneText when the text is no plain number.
  static void sendSms(const std::string& phone);
  // The number fit for "sms://": spaces and dashes removed, then "+" and 3 to 20 digits only.
  static std::optional<std::string> smsNumber(const std::string& phone);

  static constexpr const char* kNoPhoneText = "没有发现对方的手机号";
  static constexpr const char* kDialOkText = "拨打成功，等待回拨到您的手机";
  static constexpr const char* kDialFailedText = "拨打失败";

 private:
  bool dialing_ = false;
};

}  // namespace ql
