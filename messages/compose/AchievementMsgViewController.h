#pragma once
// The composer "发成绩". Placeholder until its composer lands.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class AchievementMsgViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "AchievementMsgViewController"; }
};

}  // namespace ql
