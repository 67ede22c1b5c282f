// The home page's banner carousel and daily alert picture. Until the carousel is built out, a
// banner refresh only picks the banners and sizes the page dots.
#include "portal/SchoolViewControllerV2.h"

namespace ql {

void SchoolViewControllerV2::initAlertView() {}

void SchoolViewControllerV2::refreshBanners() {
  setupColumns();
  if (carouselPage_) carouselPage_->numberOfPages = static_cast<int>(carouselItemCount());
}

void SchoolViewControllerV2::scrollCarouse() {}

}  // namespace ql
