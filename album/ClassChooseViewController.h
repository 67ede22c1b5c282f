#pragma once
// The choice of a class whose album opens. Placeholder until the album's screens land.
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "store/UserItem.h"

namespace ql {

class ClassChooseViewController : public BaseViewController {
 public:
  std::vector<Clazz> classArray;
  void viewDidLoad() override;
  std::string screenName() const override { return "ClassChooseViewController"; }
};

}  // namespace ql
