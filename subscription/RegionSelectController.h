#pragma once
// The region screen of the school search: the provinces ("省份", `pro`) or the cities of the
// province ("市"); the current one is ticked. A tap writes the choice into the school search and
// returns to it; going back without a tap changes nothing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "subscription/Region.h"
#include "subscription/Student.h"

namespace ql {

class RegionSelectControllerLayout;
class SchoolSearchViewController;

class RegionSelectController : public BaseViewController {
 public:
  // Set by the school search before the push.
  std::vector<Region> regionArray;
  Region province;
  std::optional<Region> city;
  std::shared_ptr<Student> student;
  std::weak_ptr<SchoolSearchViewController> preViewController;
  bool pro = false;

  void viewDidLoad() override;
  std::string screenName() const override { return "RegionSelectController"; }

  void selectRegion(const Region& region);
  const std::shared_ptr<RegionSelectControllerLayout>& layout() const { return layout_; }

 private:
  void kickRegion();
  std::shared_ptr<RegionSelectControllerLayout> layout_;
};

}  // namespace ql
