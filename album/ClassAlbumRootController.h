#pragma once
// The class album of one class. Placeholder until the album's screens land.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class ClassAlbumRootController : public BaseViewController {
 public:
  std::string classId;
  std::string className;
  void viewDidLoad() override;
  std::string screenName() const override { return "ClassAlbumRootController"; }
};

}  // namespace ql
