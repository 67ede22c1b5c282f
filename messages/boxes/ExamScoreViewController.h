#pragma once
// The parent's score query "成绩查询". Placeholder until the score query lands.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class ExamScoreViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "ExamScoreViewController"; }
};

}  // namespace ql
