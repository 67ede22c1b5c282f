#include "contacts/CallBackDialer.h"

#include <regex>

#include "contacts/VoiceCallTask.h"
#include "foundation/Toast.h"
#include "platform/services/Application.h"

namespace ql {

void CallBackDialer::call(const std::string& userId) {
  // While a request runs, every further tap returns here, until the request's success or failure
  // callback clears the flag.
  if (dialing_) return;
  dialing_ = true;
  // The callbacks hold only a weak reference, so a dialler released before the answer just gets
  // the toast.
  std::weak_ptr<CallBackDialer> weak = weak_from_this();
  auto done = [weak] {
    if (auto s = weak.lock()) s->dialing_ = false;
  };
  std::make_shared<VoiceCallTask>()->call(
      userId,
      [done](const TaskResult&) {
        done();
        Toast::makeText(kDialOkText);
      },
      [done](const std::optional<TaskResult>&) {
        done();
        Toast::makeText(kDialFailedText);
      });
}

// "138 0000-0001" becomes "13800000001", which the pattern accepts. "tel:13800000001" keeps its
// letters and fails.
std::optional<std::string> CallBackDialer::smsNumber(const std::string& phone) {
  std::string digits;
  for (char c : phone)
    if (c != ' ' && c != '-') digits.push_back(c);
  static const std::regex pattern("^\\+?[0-9]{3,20}$");
  if (!std::regex_match(digits, pattern)) return std::nullopt;
  return digits;
}

void CallBackDialer::sendSms(const std::string& phone) {
  auto number = smsNumber(phone);
  if (!number) {
    Toast::makeText(kNoPhoneText);
    return;
  }
  platform::Application::shared().openURL("sms://" + *number);
}

}  // namespace ql
