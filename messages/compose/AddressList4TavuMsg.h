#pragma once
// The recipient chooser "选择收件人" of colleague messages and daily-performance remarks, as the
// composer opens it: it keeps what the composer hands over (the kind, the composer to return to
// and the composer's own id and name lists, which it edits in place) and, on confirm, hands the
// choice back and returns. The lists of people to tick come with the recipients screens.
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"

namespace ql {

class MessageEditViewController;

class AddressList4TavuMsg : public BaseViewController {
 public:
  using IdList = std::shared_ptr<std::vector<std::string>>;

  // 11: colleagues; any other value: the parents of a daily-performance remark.
  int messageType = 0;
  // Held weakly: the composer owns the stack below this screen.
  std::weak_ptr<MessageEditViewController> viewController;
  IdList selectUserIds;
  IdList selectUserNames;

  void viewDidLoad() override;
  std::string screenName() const override { return "AddressList4TavuMsg"; }

  // "确定": the lists go back to the composer with a summary of the names ("A", "A等"; left as
  // it was when nobody is chosen), and the stack returns to the composer.
  void confirm();

  static constexpr const char* kTitle = "选择收件人";
};

}  // namespace ql
