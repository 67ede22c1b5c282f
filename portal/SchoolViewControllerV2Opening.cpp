// Opening a column's page from the home page.
#include "portal/SchoolViewControllerV2.h"

namespace ql {

void SchoolViewControllerV2::viewColumn(const ColumnItem&) {}
void SchoolViewControllerV2::columnClicked(const std::string&, const std::string&,
                                           const std::shared_ptr<ui::View>&,
                                           const std::optional<std::string>&) {}
void SchoolViewControllerV2::viewLiuliangPage() {}
void SchoolViewControllerV2::viewDescriptionPage() {}

}  // namespace ql
