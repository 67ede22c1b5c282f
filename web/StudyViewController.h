#pragma once
// The study page (tab 1). Placeholder until the study tab lands.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class StudyViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "StudyViewController"; }
};

}  // namespace ql
