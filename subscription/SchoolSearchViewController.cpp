/*
 * Drives the school search in two modes. Order mode applies when the student has a parent phone.
 * There, choosing a school writes it into the order form and pops back to it. In look-up mode it
 * instead fetches the school's classes and pushes the class list. The province row fetches the
 * regions under the current province's id and pushes the region screen, which writes its choice
 * back here. The search button posts the region and the trimmed name and fills the result table.
 * One `isLoading_` flag blocks a second request of any kind until the first answers. Province,
 * city and student are copied between controller and layout in both directions, because each holds
 * its own copy.
 */
#include "subscription/SchoolSearchViewController.h"

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/ui/NavigationController.h"
#include "subscription/ClassListController.h"
#include "subscription/RegionSelectController.h"
#include "subscription/RoadRequest.h"
#include "subscription/SchoolSearchViewControllerLayout.h"
#include "subscription/SchoolTableViewLayout.h"
#include "subscription/Step2ViewController.h"
#include "subscription/SubscriptionRecords.h"

namespace ql {
namespace {

// "classCode" and "className" of each class object, in reply order.
std::vector<Clazz> clazzArray(const Json& reply) {
  // A missing or non-array "clazzArray" gives an empty list, and non-object entries are skipped.
  std::vector<Clazz> out;
  auto list = reply.find("clazzArray");
  if (list == reply.end() || !list->is_array()) return out;
  for (const auto& c : *list) {
    if (!c.is_object()) continue;
    Clazz clazz;
    clazz.classCode = StringUtils::memberText(c, "classCode");
    clazz.className = StringUtils::memberText(c, "className");
    out.push_back(std::move(clazz));
  }
  return out;
}

}  // namespace

bool SchoolSearchViewController::isOrderMode() const {
  // Order mode needs a student whose parent phone is not empty. With no student, the search is a
  // look-up.
  return student && Validators::isNotEmpty(student->parentPhone);
}

void SchoolSearchViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(isOrderMode() ? "选择学校" : "学校查询");
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  tableLayout_ = std::make_shared<SchoolTableViewLayout>();
  layout_ = std::make_shared<SchoolSearchViewControllerLayout>();
  // Copied before the views are built, because the layout reads them while it builds.
  copyIntoLayout();
  view()->addSubview(layout_->m_InitView(self<SchoolSearchViewController>(), tableLayout_));
}

void SchoolSearchViewController::copyIntoLayout() {
  layout_->province = province;
  layout_->city = city;
  layout_->student = student;
}

void SchoolSearchViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Copied again on each appearance, because the region screen writes its choice into this
  // controller before popping back.
  copyIntoLayout();
  layout_->showRegions();
  layout_->provinceCell->field->setText(province.name.value_or(""));
  layout_->cityCell->field->setText(city ? city->name.value_or("") : "");
}

void SchoolSearchViewController::didSelectConditionRow(int row) {
  // The layout may have changed these, so they are taken back first. The typed name is kept as
  // well.
  province = layout_->province;
  city = layout_->city;
  student = layout_->student;
  schoolName = layout_->nameCell->field->text();
  // Only row 1 asks for regions. With no province chosen the id is "", and `regionsDone` then
  // opens the provinces instead of the cities.
  if (row == 1) provinceSelectClick(province.regionId.value_or(""));
}

void SchoolSearchViewController::toast(const std::string& text) {
  Toast::makeText(view(), text, ToastDurationLong);
}

void SchoolSearchViewController::failed(const RoadRequest::Failure& failure,
                                        const std::optional<Json>& reply,
                                        const std::string& fallback) {
  // Shows nothing when offline, because the HTTP client has already reported that.
  if (auto text = RoadRequest::failureText(failure, reply, fallback)) toast(*text);
}

void SchoolSearchViewController::provinceSelectClick(const std::string& regionId) {
  // No overlay is shown for this request. Only the flag blocks repeats.
  if (isLoading_) return;
  isLoading_ = true;
  std::weak_ptr<SchoolSearchViewController> weak = self<SchoolSearchViewController>();
  RoadRequest::post(
      "/lb/getUnderRegions.htm", {{"regionId", regionId}},
      [weak, regionId](bool ok, std::optional<Json> reply, const RoadRequest::Failure& failure) {
        if (auto s = weak.lock()) s->regionsDone(regionId, ok, reply, failure);
      });
}

void SchoolSearchViewController::regionsDone(const std::string& regionId, bool ok,
                                             const std::optional<Json>& reply,
                                             const RoadRequest::Failure& failure) {
  isLoading_ = false;
  if (!RoadRequest::accepted(ok, reply)) {
    failed(failure, reply, kFailedText);
    return;
  }
  auto regions = SubscriptionRecords::regions(*reply);
  // An empty region list pushes nothing and shows nothing.
  if (regions.empty()) return;
  regionArray_ = std::move(regions);
  auto select = std::make_shared<RegionSelectController>();
  select->regionArray = regionArray_;
  select->province = province;
  select->city = city;
  select->student = student;
  select->preViewController = self<SchoolSearchViewController>();
  // A blank id means the top-level list, so the region screen opens in province mode.
  select->pro = regionId.empty();
  if (auto nav = navigationController()) nav->push(select, true);
}

void SchoolSearchViewController::searchSchool() {
  if (isLoading_) return;
  isLoading_ = true;
  // Closes the keyboard before the request.
  layout_->nameCell->field->resignFirstResponder();
  const auto& c = layout_->city;
  // Prefers the city id and falls back to the province id. For example, city "X" with province "P"
  // sends "X", while a city with a blank id sends "P".
  std::string regionId = c && Validators::isNotEmpty(c->regionId) ? *c->regionId : "";
  if (regionId.empty()) regionId = layout_->province.regionId.value_or("");
  if (Validators::isEmpty(regionId)) {
    toast("请选择省份");
    // The flag is cleared before returning, because no request was sent.
    isLoading_ = false;
    return;
  }
  LoadingView::show("查询中...");
  const std::string name = StringUtils::trim(layout_->nameCell->field->text()).value_or("");
  RoadRequest::post("/lb/getSchoolByRegionIdBySchoolName.htm",
                    {{"regionId", regionId}, {"schoolName", name}},
                    RoadRequest::to(self<SchoolSearchViewController>(),
                                    &SchoolSearchViewController::schoolsDone, true));
}

void SchoolSearchViewController::schoolsDone(bool ok, const std::optional<Json>& reply,
                                             const RoadRequest::Failure& failure) {
  isLoading_ = false;
  LoadingView::dismiss();
  // An alias for the table's rows. The failure and empty branches clear it, so earlier results are
  // not left on screen.
  auto& shown = tableLayout_->dataSource;
  if (!RoadRequest::accepted(ok, reply)) {
    shown.clear();
    layout_->schoolTable->reloadData();
    failed(failure, reply, "查询失败，请重试");
    return;
  }
  auto schools = SubscriptionRecords::schools(*reply);
  if (schools.empty()) {
    shown.clear();
    layout_->schoolTable->reloadData();
    toast("没有符合条件的学校");
    return;
  }
  schoolArray_ = std::move(schools);
  shown = schoolArray_;
  layout_->schoolTable->reloadData();
}

void SchoolSearchViewController::selectSchool(const School& school) {
  if (!student) student = std::make_shared<Student>();
  // Another school: its class and package no longer fit. The package code stays.
  if (!student->schoolId || school.schoolId != student->schoolId) {
    student->classId = "";
    student->className = "";
    student->serviceName = "";
    student->serviceId.reset();
  }
  student->schoolName = school.name;
  student->schoolId = school.schoolId;
  kickSchool();
}

void SchoolSearchViewController::kickSchool() {
  auto form = preViewController.lock();
  // The form receives the student in either mode, whenever it still exists.
  if (form) form->setStudent(student);
  if (!isOrderMode()) {
    getClassList();
    return;
  }
  // In order mode without a form, the screen stays where it is.
  if (!form) return;
  // The form's lists are cleared before returning to it.
  form->clearLists();
  if (auto nav = navigationController()) nav->popTo(form, true);
}

void SchoolSearchViewController::getClassList() {
  if (isLoading_) return;
  isLoading_ = true;
  LoadingView::show("查询中...");
  RoadRequest::post("/lb/getClazzBySchoolId.htm",
                    {{"schoolId", student ? student->schoolId.value_or("") : ""}},
                    RoadRequest::to(self<SchoolSearchViewController>(),
                                    &SchoolSearchViewController::classesDone, true));
}

void SchoolSearchViewController::classesDone(bool ok, const std::optional<Json>& reply,
                                             const RoadRequest::Failure& failure) {
  isLoading_ = false;
  LoadingView::dismiss();
  if (!RoadRequest::accepted(ok, reply)) {
    failed(failure, reply, kFailedText);
    return;
  }
  auto classes = clazzArray(*reply);
  // An empty class list pushes nothing and shows nothing.
  if (classes.empty()) return;
  auto list = std::make_shared<ClassListController>();
  list->province = province;
  list->city = city;
  list->student = student;
  list->classArray = std::move(classes);
  if (auto nav = navigationController()) nav->push(list, true);
}

}  // namespace ql
