#pragma once
// "班级列表": the classes of the school a look-up chose, with their class codes for the order
// SMS. It only shows them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "store/UserItem.h"
#include "subscription/Region.h"
#include "subscription/Student.h"

namespace ql {

class ClassListControllerLayout;

class ClassListController : public BaseViewController {
 public:
  // Set by the school search before the push.
  Region province;
  std::optional<Region> city;
  std::shared_ptr<Student> student;
  std::vector<Clazz> classArray;

  void viewDidLoad() override;
  std::string screenName() const override { return "ClassListController"; }
  const std::shared_ptr<ClassListControllerLayout>& layout() const { return layout_; }

 private:
  std::shared_ptr<ClassListControllerLayout> layout_;
};

}  // namespace ql
