#pragma once
// The Teachers' Day wish board "送祝福" of a class group. Placeholder until the greeting composer
// lands.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class SendBlessMsgView : public BaseViewController {
 public:
  std::string groupId;  // the class group the wishes go to
  void viewDidLoad() override;
  std::string screenName() const override { return "SendBlessMsgView"; }
};

}  // namespace ql
