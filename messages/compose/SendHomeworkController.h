#pragma once
// The composer "发家庭作业". Placeholder until its composer lands.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class SendHomeworkController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "SendHomeworkController"; }
};

}  // namespace ql
