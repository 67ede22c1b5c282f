#pragma once
// The teachers' tool grid: the timetable (as a teacher) and the address book.
#include "shell/HelperGridController.h"

namespace ql {

using TeacherHelperControllerLayout = HelperGridLayout;

class TeacherHelperController : public HelperGridController {
 public:
  std::string screenName() const override { return "TeacherHelperController"; }
  std::vector<Tile> tiles() const override;
  ui::ViewController::Ptr screenFor(const std::string& title) const override;
};

}  // namespace ql
