// What a tap on a tool tile opens, per role, and the points chance shown at appearance.
#include "portal/SchoolViewControllerV2.h"

namespace ql {

void SchoolViewControllerV2::addChance() {}
void SchoolViewControllerV2::moduleClickNotlogined(const std::shared_ptr<ui::Control>&) {}
void SchoolViewControllerV2::moduleClickTools(const std::shared_ptr<ui::Control>&) {}
void SchoolViewControllerV2::moduleClickTools4(const std::shared_ptr<ui::Control>&) {}

}  // namespace ql
