/*
 * Runs the region screen. On load it builds the layout with the regions, the tip, the id to tick
 * and a row callback. A row tap reaches `selectRegion`, which updates the province or the city.
 * `kickRegion` then writes the choice and the student into the school search and pops back to it.
 */
#include "subscription/RegionSelectController.h"

#include "foundation/AppColor.h"
#include "platform/ui/NavigationController.h"
#include "subscription/RegionSelectControllerLayout.h"
#include "subscription/SchoolSearchViewController.h"

namespace ql {

void RegionSelectController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(pro ? "省份" : "市");
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  layout_ = std::make_shared<RegionSelectControllerLayout>();
  layout_->student = student;
  // In province mode the province id is ticked. Otherwise the city id is ticked, or nothing when
  // there is no city.
  const std::string ticked =
      pro ? province.regionId.value_or("") : (city ? city->regionId.value_or("") : "");
  // The callback holds the controller weakly. The layout that stores the callback is owned by the
  // controller, so a strong capture would keep both alive.
  std::weak_ptr<RegionSelectController> weak = self<RegionSelectController>();
  view()->addSubview(layout_->m_InitView(regionArray, pro ? "全部" : province.name.value_or(""),
                                         ticked, [weak](const Region& r) {
                                           if (auto s = weak.lock()) s->selectRegion(r);
                                         }));
}

void RegionSelectController::selectRegion(const Region& region) {
  // The layout keeps its own student pointer, and that pointer is taken back before handing it on.
  student = layout_->student;
  if (pro) {
    // Another province takes its cities along.
    if (region.regionId != province.regionId) city.reset();
    province = region;
  } else {
    city = region;
  }
  kickRegion();
}

void RegionSelectController::kickRegion() {
  auto search = preViewController.lock();
  // If the school search is gone, the choice is kept here only and nothing is popped.
  if (!search) return;
  search->province = province;
  search->city = city;
  search->student = student;
  if (auto nav = navigationController()) nav->popTo(search, true);
}

}  // namespace ql
