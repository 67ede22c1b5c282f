#pragma once
// The share card of the free-traffic activity. Placeholder until the sharing screens land.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class ShareController : public BaseViewController {
 public:
  // The text shown on the card, as the link gave it.
  std::string content;
  void viewDidLoad() override;
  std::string screenName() const override { return "ShareController"; }
};

}  // namespace ql
