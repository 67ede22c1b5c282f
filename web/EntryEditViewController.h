#pragma once
// The activity-work editor. Placeholder until the works upload lands; keeps what its opener sets.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class EntryEditViewController : public BaseViewController {
 public:
  // Set before it is pushed.
  std::string userId, types, httpPre, content, uuid;
  int type = 0, imageCount = 0, videoCount = 0, group = 0;
  void viewDidLoad() override;
  std::string screenName() const override { return "EntryEditViewController"; }
};

}  // namespace ql
