#pragma once
// The client order form "填写学生信息": school (school search), class (grade-and-class picker),
// student name, sex (picker), parent name and package (tariff list), collected in one `Student`
// record shared with the pickers; "确认开通" sends the order appointment. The parent phone is the
// one phone verification validated. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "messages/compose/Grade.h"
#include "platform/JsonFwd.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TextInput.h"
#include "store/UserItem.h"
#include "subscription/Service.h"
#include "subscription/Student.h"
#include "subscription/StudentReceiver.h"

namespace ql {

class Step2ViewControllerLayout;

class Step2ViewController : public BaseViewController,
                            public StudentReceiver,
                            public ui::TextFieldDelegate,
                            public ui::PickerViewDataSource,
                            public ui::PickerViewDelegate {
 public:
  // Set by the opener before the push.
  std::string phone;
  std::shared_ptr<Student> student;  // created on load when none was given

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "Step2ViewController"; }

  void setStudent(std::shared_ptr<Student> s) override { student = std::move(s); }
  // The school search empties both lists when it brings back a school.
  void clearLists();

  void didSelectRow(int section, int row);
  void cancelPicker();
  void confirmPicker();
  void submitBtnClick();

  bool textFieldShouldChange(ui::TextField&, ui::TextRange range, const std::string&) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  int numberOfComponents(ui::PickerView& picker) override;
  int numberOfRows(ui::PickerView& picker, int component) override;
  std::string titleForRow(ui::PickerView& picker, int row, int component) override;
  void didSelectRow(ui::PickerView& picker, int row, int component) override;

  const std::vector<Grade>& gradeArray() const { return gradeArray_; }
  const std::map<std::string, std::vector<Clazz>>& classDictionary() const {
    return classDictionary_;
  }
  const std::vector<Clazz>& classArray() const { return classArray_; }
  const std::vector<Service>& serviceArray() const { return serviceArray_; }
  bool isLoading() const { return isLoading_; }
  const std::shared_ptr<Step2ViewControllerLayout>& layout() const { return layout_; }

  static constexpr const char* kTitle = "填写学生信息";
  static constexpr const char* kNoSchoolText = "请选择学校";
  static constexpr const char* kNoGradeText = "此学校没有维护年级信息";
  static constexpr const char* kFailedText = "网络异常，请重试";
  static constexpr size_t kMaxPosition = 30;
  static constexpr double kKeyboardSeconds = 0.3;

 private:
  void observeKeyboard();
  void keyboardWillShow(double keyboardTop);
  void keyboardWillHide();
  void copyNames();
  void endEditing();
  void getGradeAndClassList();
  void gradesDone(bool ok, const std::optional<Json>& reply);
  void getServiceList();
  void servicesDone(bool ok, const std::optional<Json>& reply);
  void openServiceList();
  void showClassPicker(bool reset);
  void appointmentDone(bool ok, const std::optional<Json>& reply);

  std::vector<std::string> sexArray_{"男", "女"};
  std::vector<Grade> gradeArray_;
  std::map<std::string, std::vector<Clazz>> classDictionary_;
  std::vector<Clazz> classArray_;
  std::vector<Service> serviceArray_;
  bool isLoading_ = false;
  bool moved_ = false;
  std::shared_ptr<Step2ViewControllerLayout> layout_;
  platform::ObserverToken willShow_, willHide_;  // owned: no notification outlives the form
};

}  // namespace ql
