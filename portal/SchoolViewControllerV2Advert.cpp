// The home page's bottom advert and first-login notice.
#include "portal/SchoolViewControllerV2.h"

namespace ql {

void SchoolViewControllerV2::addBottomAd() {}
void SchoolViewControllerV2::addFirstLoginTip() {}
void SchoolViewControllerV2::initBottomAd(const ColumnItem&) {}

}  // namespace ql
