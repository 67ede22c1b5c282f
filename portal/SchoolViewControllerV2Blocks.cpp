// The home page's column blocks and the news ticker's scrolling.
#include "portal/SchoolViewControllerV2.h"

namespace ql {

void SchoolViewControllerV2::jrgzLayout() {}
void SchoolViewControllerV2::initTbyxLayout() {}
void SchoolViewControllerV2::initStcsLayout() {}
void SchoolViewControllerV2::fjydLayout() {}
void SchoolViewControllerV2::zthdLayout() {}
void SchoolViewControllerV2::jyztcLayout() {}
void SchoolViewControllerV2::scrollJrgz() {}

}  // namespace ql
