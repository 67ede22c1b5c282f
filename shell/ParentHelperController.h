#pragma once
// The parents' tool grid: orders, the timetable, scores, the address book and attendance.
#include "shell/HelperGridController.h"

namespace ql {

using ParentHelperControllerLayout = HelperGridLayout;

class ParentHelperController : public HelperGridController {
 public:
  std::string screenName() const override { return "ParentHelperController"; }
  std::vector<Tile> tiles() const override;
  ui::ViewController::Ptr screenFor(const std::string& title) const override;
};

}  // namespace ql
