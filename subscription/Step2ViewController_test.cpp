/*
 * These tests drive Step2ViewController through RoadFixture against a fake HTTP peer. open()
 * pushes a fresh form for the validated phone, optionally with a school already chosen, and the
 * tests then tap rows, turn pickers, type names and check the grade, package and appointment
 * requests. They also check toasts, alerts and the fields stored in the shared Student. The
 * helpers share `screen`, so tapRowAndWait, fillIn and submit all act on the form from the last
 * open().
 */
#include "subscription/Step2ViewController.h"

#include "platform/ui/Alert.h"
#include "platform/ui/Keyboard.h"
#include "subscription/FeeServiceInfoViewController.h"
#include "subscription/RoadFixture.h"
#include "subscription/SchoolSearchViewController.h"
#include "subscription/SchoolSearchViewControllerLayout.h"
#include "subscription/Step2ViewControllerLayout.h"

namespace ql {
namespace {

// The grade and package lists are requested with POST and the appointment with GET, which matches
// the methods the stubs use.
constexpr const char* kGrades = "/lb/getGradeAndClassList.htm";
using test::kPackages;
constexpr const char* kAppointment = "/lb/addAppointment.htm";
// The tip text embeds this phone, and it becomes the record's parent phone.
constexpr const char* kPhone = "13700000009";

class Step2Test : public test::RoadFixture {
 protected:
  // The form for the validated phone; `schoolId` as if the school search had chosen it.
  std::shared_ptr<Step2ViewController> open(const std::string& schoolId = "4301001") {
    // Each call replaces `screen`, so the looped tests get a new form for every case.
    screen = std::make_shared<Step2ViewController>();
    screen->phone = kPhone;
    // With an empty id no Student is given, so the form creates its own on load.
    if (!schoolId.empty()) {
      screen->student = std::make_shared<Student>();
      screen->student->schoolId = schoolId;
      screen->student->schoolName = "青萝市第一实验小学";
    }
    presentFlow(screen);
    return screen;
  }
  Step2ViewControllerLayout& L() { return *screen->layout(); }
  Student& S() { return *screen->student; }
  bool tapRow(int section, int row) { return ui::driver::selectRow(L().tableView, {section, row}); }
  // Taps a row that asks the server and waits for its answer.
  void tapRowAndWait(int section, int row, const char* path) {
    // Counting first makes the wait stop at the new request rather than an earlier one, and
    // overlayGone waits out the loading overlay.
    const size_t before = http().requestCount(path);
    ASSERT_TRUE(tapRow(section, row));
    ASSERT_TRUE(waitForRequests(path, before + 1));
    ASSERT_TRUE(overlayGone());
  }
  // A class through the picker, the sex, both names and the first package of the tariff list.
  void fillIn(const std::string& name = "李小明") {
    tapRowAndWait(0, 1, kGrades);
    // The arguments are row, then component: class row 1 of the first grade is "三年级(2)班", which
    // later submits as classId 30102.
    ASSERT_TRUE(ui::driver::turnPicker(L().classPicker, 1, 1));
    ASSERT_TRUE(ui::driver::tap(L().pickerBar.okBtn));
    ASSERT_TRUE(tapRow(1, 1));
    // Sex row 1 is sent as studentSexStr "2".
    ASSERT_TRUE(ui::driver::turnPicker(L().sexPicker, 1));
    ASSERT_TRUE(ui::driver::tap(L().pickerBar.okBtn));
    ASSERT_TRUE(ui::driver::type(L().nameCell->field, name));
    ASSERT_TRUE(ui::driver::type(L().parentNameCell->field, "李大明"));
    tapRowAndWait(2, 0, kPackages);
    auto list = top<FeeServiceInfoViewController>();
    ASSERT_TRUE(list);
    // Choosing a package pops the list, which is why the form must be back on top after the
    // transition.
    list->selectServiceCell(list->serviceList.at(0));
    advance(ui::kTransitionSeconds);
    ASSERT_EQ(flow->topViewController(), screen);
  }
  void submit() {
    const size_t before = http().requestCount(kAppointment);
    ASSERT_TRUE(ui::driver::tap(L().submitBtn));
    ASSERT_TRUE(waitForRequests(kAppointment, before + 1));
    ASSERT_TRUE(overlayGone());
  }
  std::shared_ptr<Step2ViewController> screen;
};

TEST_F(Step2Test, ShowsTheTipAndAsksNothingOnOpening) {
  open("");
  EXPECT_EQ(screen->title(), "填写学生信息");
  EXPECT_EQ(S().parentPhone, kPhone);
  EXPECT_EQ(L().tipLabel->text, "尊敬的13700000009用户您好！请完善以下用户信息，完成订购。");
  EXPECT_EQ(L().tableView->frame().height(), 324);
  EXPECT_EQ(L().submitBtn->frame().y(), 42 + 324 + 20);
  // Class and package rows need a school first.
  ASSERT_TRUE(tapRow(0, 1));
  // Without a school, the class row and the package row only toast, and no request of any kind is
  // made.
  EXPECT_EQ(lastToast(), "请选择学校");
  ASSERT_TRUE(tapRow(2, 0));
  EXPECT_EQ(lastToast(), "请选择学校");
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(), 0u);
}

TEST_F(Step2Test, TheClassPickerFollowsTheGradeWheelAndStoresOnlyTheClass) {
  open();
  tapRowAndWait(0, 1, kGrades);
  EXPECT_EQ(http().lastRequest(kGrades)->rawQuery, "schoolId=4301001");
  ASSERT_EQ(L().shownPicker(), Step2ViewControllerLayout::Shown::Class);
  EXPECT_EQ(L().classPicker->numberOfRows(0), 2);
  EXPECT_EQ(L().classPicker->titleForRow(1, 0), "四年级");  // a numeric id read as text
  EXPECT_EQ(L().classPicker->titleForRow(1, 1), "三年级(2)班");
  ASSERT_TRUE(ui::driver::turnPicker(L().classPicker, 1, 1));
  // Turning the grade wheel refills the class wheel for that grade, which has one class, and puts
  // it back on row 0.
  ASSERT_TRUE(ui::driver::turnPicker(L().classPicker, 1, 0));
  EXPECT_EQ(L().classPicker->numberOfRows(1), 1);
  EXPECT_EQ(L().classPicker->selectedRow(1), 0);
  ASSERT_TRUE(ui::driver::tap(L().pickerBar.okBtn));
  EXPECT_EQ(L().shownPicker(), Step2ViewControllerLayout::Shown::None);
  // Only the class id and name reach the record; the chosen grade is not stored.
  EXPECT_EQ(S().classId, "40101");
  EXPECT_EQ(S().className, "四年级(1)班");
  EXPECT_EQ(L().classCell->field->text(), "四年级(1)班");
  // Later taps open the picker as it was, without a request.
  ASSERT_TRUE(tapRow(0, 1));
  EXPECT_EQ(L().shownPicker(), Step2ViewControllerLayout::Shown::Class);
  // The grade wheel is still on row 1 from before, and the grade count check shows the lists were
  // not fetched again.
  EXPECT_EQ(L().classPicker->selectedRow(0), 1);
  ASSERT_TRUE(ui::driver::tap(L().pickerBar.cancelBtn));
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kGrades), 1u);
}

TEST_F(Step2Test, GradeRepliesWithoutClassesShowNoPicker) {
  struct Case {
    const char* name;
    Json reply;
    const char* toast;  // empty: none
    size_t grades;
  };
  // Each reply lacks usable classes for the first grade: an empty class list, no map at all, no
  // grades, or malformed entries. In each case the picker stays hidden, and a toast appears unless
  // the map is missing.
  const Case cases[] = {
      {"first grade without classes",
       {{"success", "1"},
        {"gradeList", {{{"id", "1"}, {"name", "一年级"}}, {{"id", "2"}, {"name", "二年级"}}}},
        {"gradeId2ClassList", {{"1", Json::array()}, {"2", {{{"id", "20101"}, {"name", "x"}}}}}}},
       "此学校没有维护年级信息",
       2},
      {"no map", {{"success", "1"}, {"gradeList", {{{"id", "1"}, {"name", "一年级"}}}}}, "", 1},
      {"no grades but a map",
       {{"success", "1"},
        {"gradeList", Json::array()},
        {"gradeId2ClassList", {{"1", {{{"id", "9"}}}}}}},
       "此学校没有维护年级信息",
       0},
      {"junk",
       {{"success", 1},
        {"gradeList", {7, {{"id", true}}, {{"id", 5}, {"name", "五年级"}}}},
        {"gradeId2ClassList", {{"5", "x"}}}},
       "此学校没有维护年级信息",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    const size_t toastsBefore = toastTexts().size();
    http().replyOnce("POST", kGrades, peer::Reply::json(c.reply));
    tapRowAndWait(0, 1, kGrades);
    EXPECT_EQ(L().shownPicker(), Step2ViewControllerLayout::Shown::None);
    if (*c.toast) {
      EXPECT_EQ(lastToast(), c.toast);
    } else {
      EXPECT_EQ(toastTexts().size(), toastsBefore);
    }
    EXPECT_EQ(screen->gradeArray().size(), c.grades);
    // "确定" with no classes changes nothing.
    screen->confirmPicker();
    EXPECT_FALSE(S().classId);
  }
  // The number 1 counts as success for the grade list only.
  open();
  http().replyOnce(
      "POST", kGrades,
      peer::Reply::json({{"success", 1},
                         {"gradeList", {{{"id", "3"}, {"name", "三年级"}}}},
                         {"gradeId2ClassList", {{"3", {{{"id", "1"}, {"name", "a"}}}}}}}));
  tapRowAndWait(0, 1, kGrades);
  EXPECT_EQ(L().shownPicker(), Step2ViewControllerLayout::Shown::Class);
  ASSERT_TRUE(ui::driver::tap(L().pickerBar.cancelBtn));
  // The same numeric success that the grade list accepts makes the package request fail with the
  // generic toast, and no list opens.
  http().replyOnce("POST", kPackages,
                   peer::Reply::json({{"success", 1}, {"feeServiceArray", Json::array()}}));
  tapRowAndWait(2, 0, kPackages);
  EXPECT_EQ(lastToast(), "网络异常，请重试");
  EXPECT_FALSE(top<FeeServiceInfoViewController>());
}

TEST_F(Step2Test, PackagesAreFetchedOnceAndAnEmptyListStillOpens) {
  open();
  // Even an empty package list opens the list page, but it is not held, so the next tap asks again
  // and gets the fixture's three packages.
  http().replyOnce("POST", kPackages, peer::Reply::success({{"feeServiceArray", Json::array()}}));
  tapRowAndWait(2, 0, kPackages);
  EXPECT_EQ(http().lastRequest(kPackages)->rawQuery, "schoolId=4301001");
  auto empty = top<FeeServiceInfoViewController>();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->serviceList.empty());
  flow->pop(false);
  tapRowAndWait(2, 0, kPackages);
  auto list = top<FeeServiceInfoViewController>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->serviceList.size(), 3u);
  EXPECT_EQ(list->serviceList[1].serviceCode, "SC002");
  // The list shares the form's Student, which is how the chosen package reaches the form.
  EXPECT_EQ(list->student, screen->student);
  list->selectServiceCell(list->serviceList[1]);
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(L().serviceCell->field->text(), "青萝学亲情包");
  EXPECT_EQ(S().serviceCode, "SC002");
  // The held list opens without a request; a running request guards the row.
  ASSERT_TRUE(tapRow(2, 0));
  // Here the list is held, so the tap opens it with no third request.
  EXPECT_TRUE(top<FeeServiceInfoViewController>());
  EXPECT_EQ(http().requestCount(kPackages), 2u);
}

TEST_F(Step2Test, AnotherSchoolEmptiesTheChoicesTheSameSchoolKeepsThem) {
  open();
  fillIn();
  ASSERT_FALSE(screen->classArray().empty());
  // "same" runs first because the other school clears the text fields that the first pass checks.
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same ? "same school" : "another school");
    ASSERT_TRUE(tapRow(0, 0));
    auto search = top<SchoolSearchViewController>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->title(), "选择学校");
    EXPECT_EQ(S().name, "李小明");  // the names go into the record first
    ASSERT_TRUE(ui::driver::type(search->layout()->nameCell->field, same ? "第一" : "第二"));
    ASSERT_TRUE(ui::driver::tap(search->layout()->searchBtn));
    ASSERT_TRUE(overlayGone());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(ui::driver::selectRow(search->layout()->schoolTable, {0, 0}));
    advance(ui::kTransitionSeconds);
    ASSERT_EQ(flow->topViewController(), screen);
    // Both lists are emptied even for the same school, while the visible class and package texts
    // survive only when the school is unchanged.
    EXPECT_TRUE(screen->classArray().empty());
    EXPECT_TRUE(screen->serviceArray().empty());
    EXPECT_EQ(L().schoolCell->field->text(), same ? "青萝市第一实验小学" : "青萝市第二小学");
    EXPECT_EQ(L().classCell->field->text(), same ? "三年级(2)班" : "");
    EXPECT_EQ(L().serviceCell->field->text(), same ? "青萝学基础包" : "");
    EXPECT_EQ(L().nameCell->field->text(), "李小明");
    EXPECT_EQ(S().serviceCode, "SC001");  // the code stays; the name decides
  }
  ASSERT_TRUE(ui::driver::tap(L().submitBtn));
  // After switching schools the class is missing, and that check comes before the package check,
  // so the class toast wins even though the code is still set.
  EXPECT_EQ(lastToast(), "请选择学生班级");
}

TEST_F(Step2Test, SubmitChecksInOrder) {
  struct Case {
    const char* school;
    const char* name;
    const char* parentName;
    const char* classId;
    const char* serviceName;
    const char* serviceCode;
    const char* toast;
  };
  // Each case leaves out one item, showing the order of checks: school, student name (a single
  // space counts as empty), parent name, class, then package name or code.
  const Case cases[] = {
      {"", "a", "b", "1", "p", "c", "请选择学校"},
      {"1", " ", "b", "1", "p", "c", "请输入学生姓名"},
      {"1", "a", "", "1", "p", "c", "请输入家长姓名"},
      {"1", "a", "b", "", "p", "c", "请选择学生班级"},
      {"1", "a", "b", "1", "", "c", "请选择套餐"},
      {"1", "a", "b", "1", "p", "", "请选择套餐"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    open(c.school);
    S().classId = c.classId;
    S().serviceName = c.serviceName;
    S().serviceCode = c.serviceCode;
    L().nameCell->field->setText(c.name);
    L().parentNameCell->field->setText(c.parentName);
    ASSERT_TRUE(ui::driver::tap(L().submitBtn));
    EXPECT_EQ(lastToast(), c.toast);
  }
  open();
  // The parent phone is checked last, and a failed check sends no appointment.
  S().parentPhone = " ";
  S().classId = "1";
  S().serviceName = "p";
  S().serviceCode = "c";
  L().nameCell->field->setText("a");
  L().parentNameCell->field->setText("b");
  ASSERT_TRUE(ui::driver::tap(L().submitBtn));
  EXPECT_EQ(lastToast(), "请输入家长手机号码");
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kAppointment), 0u);
}

TEST_F(Step2Test, TheAppointmentCarriesEightPairsAndATypedAmpersandStaysInItsValue) {
  open();
  fillIn("小明&bossProduct=X#");
  // Two quick taps: one request.
  ASSERT_TRUE(ui::driver::tap(L().submitBtn));
  // sendActions fires the second tap while the first request is still running, and the form sends
  // only one request.
  L().submitBtn->sendActions(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(waitForRequests(kAppointment, 1));
  ASSERT_TRUE(overlayGone());
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kAppointment), 1u);
  const auto r = http().lastRequest(kAppointment);
  EXPECT_EQ(r->method, "GET");
  const peer::Params expected = {{"schoolId", "4301001"},  {"studentName", "小明&bossProduct=X#"},
                                 {"parentName", "李大明"}, {"phone", kPhone},
                                 {"classId", "30102"},     {"className", "三年级(2)班"},
                                 {"studentSexStr", "2"},   {"bossProduct", "SC001"}};
  // The name's '&', '=' and '#' stay inside studentName: the query parses to exactly these eight
  // pairs, so no extra bossProduct pair appears.
  EXPECT_EQ(r->query, expected);
  auto alert = ui::driver::topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "开通请求提交成功");
  EXPECT_EQ(alert->message, "您的开通请求已受理，请留意短信通知");
  ASSERT_TRUE(ui::driver::pressAlert(0));
  // After the success alert is dismissed, the form keeps its entries.
  EXPECT_EQ(L().nameCell->field->text(), "小明&bossProduct=X#");
}

TEST_F(Step2Test, RefusalsKeepTheFormAndNoSexSendsAnEmptyCode) {
  open();
  fillIn();
  S().sexDesc.reset();
  struct Case {
    std::optional<peer::Reply> reply;
    bool drop;
    const char* message;
  };
  // An explicit refusal shows the server's message, while success "0" and a dropped connection
  // both show the generic text.
  const Case cases[] = {{peer::Reply::failure("学校未开通业务"), false, "学校未开通业务"},
                        {peer::Reply::json({{"success", "0"}}), false, "网络异常，请重试"},
                        {std::nullopt, true, "网络异常，请重试"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.reply) http().replyOnce("GET", kAppointment, *c.reply);
    if (c.drop) {
      // The fault is set for one request only, so the loop leaves no fault behind.
      http().setFault("GET", kAppointment, {.kind = peer::Fault::Kind::CloseConnection}, 1);
    }
    submit();
    ASSERT_TRUE(runUntil([] { return ui::driver::topAlert() != nullptr; }));
    EXPECT_EQ(ui::driver::topAlert()->title, "开通请求提交失败");
    EXPECT_EQ(ui::driver::topAlert()->message, c.message);
    ASSERT_TRUE(ui::driver::pressAlert(0));
    // With the sex reset, an empty code is still sent as a value.
    EXPECT_EQ(http().lastRequest(kAppointment)->param("studentSexStr"), "");
    EXPECT_EQ(L().classCell->field->text(), "三年级(2)班");
    EXPECT_FALSE(screen->isLoading());
  }
}

TEST_F(Step2Test, NamesStopAtThirtyAndTheSexPickerCancels) {
  open();
  const std::string thirty(30, 'a');
  ASSERT_TRUE(ui::driver::type(L().nameCell->field, thirty));
  // Once the field holds 30 characters, one more typed character is refused.
  EXPECT_FALSE(ui::driver::type(L().nameCell->field, "b"));
  L().nameCell->field->setSelectedRange({29, 0});
  // The limit follows the edit position, not the resulting length: a three-character paste at
  // position 29 is accepted and leaves 33 characters.
  EXPECT_TRUE(ui::driver::paste(L().nameCell->field, "xyz"));
  EXPECT_EQ(L().nameCell->field->text().size(), 33u);
  ASSERT_TRUE(tapRow(1, 1));
  // Opening the sex picker ends editing in the name field first.
  EXPECT_FALSE(L().nameCell->field->isEditing());
  EXPECT_EQ(L().shownPicker(), Step2ViewControllerLayout::Shown::Sex);
  ASSERT_TRUE(ui::driver::turnPicker(L().sexPicker, 1));
  // Cancel discards the turned wheel, so the sex stays unset and its field stays empty.
  ASSERT_TRUE(ui::driver::tap(L().pickerBar.cancelBtn));
  EXPECT_EQ(L().shownPicker(), Step2ViewControllerLayout::Shown::None);
  EXPECT_TRUE(L().pickerBar.bar->isHidden());
  EXPECT_FALSE(S().sexDesc);
  EXPECT_EQ(L().sexCell->field->text(), "");
}

TEST_F(Step2Test, TheKeyboardLiftsTheParentNameRowOnAShortScreenOnly) {
  open();
  const double H = ui::Screen::bounds().height();
  // The keyboard top lands 200 below the container's top, above the parent-name row's bottom at 42
  // + 220 + 30 = 292.
  ui::Keyboard::shared().setHeight(H - 64 - 200);  // keyboard top 200 below the container's top
  ASSERT_TRUE(ui::driver::focus(L().parentNameCell->field));
  const double keyboardTop = ui::Keyboard::shared().frame().y() - 64;
  // The container lifts until that bottom sits 10 above the keyboard: y = 200 - 10 - 292 = -102.
  EXPECT_EQ(L().containerView->frame().y() + 292, keyboardTop - 10);
  ASSERT_TRUE(ui::driver::pressReturn(L().parentNameCell->field));
  // The container returns to 0 within the form's 0.3-second keyboard animation.
  advance(0.3);
  EXPECT_EQ(L().containerView->frame().y(), 0);
  // Room enough: nothing moves.
  ui::Keyboard::shared().setHeight(100);
  ASSERT_TRUE(ui::driver::focus(L().nameCell->field));
  EXPECT_EQ(L().containerView->frame().y(), 0);
  L().nameCell->field->resignFirstResponder();
  // A released form hears no more keyboard notifications.
  auto& center = platform::NotificationCenter::defaultCenter();
  const size_t observers = center.observerCount(ui::kKeyboardWillShowNotification);
  std::weak_ptr<Step2ViewController> weak = screen;
  flow->dismiss(false);
  // The flow and the test both hold the form, so both must drop it before it can be released.
  flow.reset();
  screen.reset();
  advance(ui::kTransitionSeconds);
  ASSERT_TRUE(weak.expired());
  // Releasing the form drops its keyboard-show observer, so the count falls by exactly one.
  EXPECT_EQ(center.observerCount(ui::kKeyboardWillShowNotification), observers - 1);
}

}  // namespace
}  // namespace ql
