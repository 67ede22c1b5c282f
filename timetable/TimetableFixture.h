#pragma once
// The fixture of the timetable and attendance screen tests: everything of the login screens'
// fixture (peer, store, the app's stack in its key window, toasts), users of the demo school
// with chosen duty flags made current, the teacher's classes, and helpers that open a screen on
// the stack and let every request run out.
#include <memory>
#include <string>
#include <vector>

#include "account/LoginScreenFixture.h"
#include "foundation/AppColor.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "store/LoginedUser.h"
#include "timetable/CourseCell.h"
#include "timetable/CourseTableViewController.h"
#include "timetable/CourseTableViewControllerLayout.h"

namespace ql::test {

inline const std::string kTeacherId = "a1000000000000000000000000000001";        // 王芳
inline const std::string kCourseTeacherId = "a1000000000000000000000000000003";  // 李强
inline const std::string kParentId = "a1000000000000000000000000000004";  // 张伟, child in 30101

class TimetableFixture : public LoginScreenFixture {
 protected:
  // Makes a user of the demo school current, with the duty flags given.
  static std::shared_ptr<LoginedUser> setUser(const std::string& accountId, bool classCharge,
                                              bool courseTeacher, const std::string& ownerType) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = accountId;
    u->ownerType = ownerType;
    u->autoLogin = "true";
    u->isClassChargeTeacher = classCharge ? "true" : "false";
    u->isCourseChargeTeacher = courseTeacher ? "true" : "false";
    LoginedUser::setLoginedUser(u);
    return u;
  }
  static std::vector<Clazz> classes() {
    return {{"301", "30101", "三年级(1)班", {}}, {"301", "30102", "三年级(2)班", {}}};
  }
  static void setScreen(double width, double height, double scale = 2) {
    auto& d = platform::Device::current();
    d.screenWidth = width;
    d.screenHeight = height;
    d.scale = scale;
  }

  // The main frame, then the timetable on top, both without animation; its requests run out.
  std::shared_ptr<CourseTableViewController> openTimetable(bool isTeacher,
                                                           std::vector<Clazz> classArray = {}) {
    auto screen = std::make_shared<CourseTableViewController>();
    screen->isTeacher = isTeacher;
    screen->classArray = std::move(classArray);
    push(screen);
    return screen;
  }
  void push(const std::shared_ptr<ui::ViewController>& screen, bool thenSettle = true) {
    if (nav->viewControllers().size() < 2)
      nav->push(MainControllerV2::sharedMainController(), false);
    nav->push(screen, false);
    if (thenSettle) settle();
  }
  // Lets every request in flight complete and its completion run.
  // The grid's cell at a row and column.
  static std::shared_ptr<CourseCell> cell(const std::shared_ptr<CourseTableViewController>& s,
                                          int row, int column) {
    return std::dynamic_pointer_cast<CourseCell>(s->layout()->gridView->cellAt(row, column));
  }
  static std::string cellText(const std::shared_ptr<CourseTableViewController>& s, int row,
                              int column) {
    auto c = cell(s, row, column);
    if (!c || !c->titleLabel) return "-";
    return c->titleLabel->text + (c->subTitleLabel ? "/" + c->subTitleLabel->text : "");
  }
  // The keys of the last request to a path, in wire order.
  std::vector<std::string> queryKeys(const std::string& path) {
    std::vector<std::string> keys;
    if (auto r = http().lastRequest(path))
      for (const auto& [k, v] : r->query) keys.push_back(k);
    return keys;
  }
};

inline const ui::Color& color(const char* text) {
  return AppColor::sharedAppColor().colorWithString(text);
}

}  // namespace ql::test
