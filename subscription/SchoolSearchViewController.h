#pragma once
// The school search: a province (fixed), a city (region screen) and words of the name find the
// schools of a region. With an order form's record (a parent phone, "选择学校") the chosen school
// goes into the record and the search returns to the form; with an empty record ("学校查询", from
// the ways screen) the chosen school's classes open in the class list. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "subscription/Region.h"
#include "subscription/School.h"
#include "subscription/Student.h"

namespace ql {

struct HttpError;
class SchoolSearchViewControllerLayout;
class SchoolTableViewLayout;
class Step2ViewController;

class SchoolSearchViewController : public BaseViewController {
 public:
  // Set by the opener (and the region screen) before showing.
  std::weak_ptr<Step2ViewController> preViewController;  // the order form; none in look-up mode
  Region province;
  std::optional<Region> city;
  std::shared_ptr<Student> student;
  std::string schoolName;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  std::string screenName() const override { return "SchoolSearchViewController"; }

  void didSelectConditionRow(int row);
  void provinceSelectClick(const std::string& regionId);
  void searchSchool();
  void selectSchool(const School& school);

  bool isOrderMode() const;
  bool isLoading() const { return isLoading_; }
  const std::vector<Region>& regionArray() const { return regionArray_; }
  const std::vector<School>& schoolArray() const { return schoolArray_; }
  const std::shared_ptr<SchoolSearchViewControllerLayout>& layout() const { return layout_; }
  const std::shared_ptr<SchoolTableViewLayout>& schoolTableLayout() const { return tableLayout_; }

  static constexpr const char* kFailedText = "网络异常，请重试";

 private:
  void copyIntoLayout();
  void kickSchool();
  void getClassList();
  void regionsDone(const std::string& regionId, bool ok, const std::optional<Json>& reply,
                   const std::optional<HttpError>& failure);
  void schoolsDone(bool ok, const std::optional<Json>& reply,
                   const std::optional<HttpError>& failure);
  void classesDone(bool ok, const std::optional<Json>& reply,
                   const std::optional<HttpError>& failure);
  // The failure toast of a look-up; none when the HTTP client said itself there is no network.
  void failed(const std::optional<HttpError>& failure, const std::optional<Json>& reply,
              const std::string& fallback);
  void toast(const std::string& text);

  std::vector<Region> regionArray_;
  std::vector<School> schoolArray_;
  bool isLoading_ = false;
  std::shared_ptr<SchoolSearchViewControllerLayout> layout_;
  std::shared_ptr<SchoolTableViewLayout> tableLayout_;
};

}  // namespace ql
