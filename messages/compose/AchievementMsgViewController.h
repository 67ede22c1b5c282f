#pragma once
// "发成绩": the teacher picks an exam type, an exam, a class and one or more subjects from the
// lists the server gives, sets whether zero scores, the average and remarks go out, and has the
// server send the scores ("/message/sendScoreIOS.htm", the body signed, "securyKey" alone in the
// query). Choices run forward: changing an earlier one empties the later rows. The subjects of a
// big exam are picked in a multi-select picker and their ids kept by the ticked entries
// themselves, so same-named subjects of another exam never lend their id. After a send the form
// is empty again and the loaded lists stay. Main loop only.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "messages/compose/Exam.h"
#include "platform/JsonFwd.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"
#include "store/UserItem.h"
#include "timetable/Subject.h"

namespace ql {

class AchievementMsgViewControllerLayout;
class LoginedUser;

class AchievementMsgViewController : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::PickerViewDataSource,
                                     public ui::PickerViewDelegate {
 public:
  enum Row : int {
    kTypeRow,
    kExamRow,
    kClassRow,
    kSubjectRow,
    kSignRow,
    kZeroRow,
    kAverageRow,
    kRemarkRow,
    kRowCount
  };
  // The single-column pickers, by tag.
  enum Picker : int { kTypePicker, kExamPicker, kClassPicker, kSubjectPicker, kPickerCount };

  AchievementMsgViewController();
  ~AchievementMsgViewController() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "AchievementMsgViewController"; }

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return 44; }
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;
  int numberOfRows(ui::PickerView& picker, int component) override;
  std::string titleForRow(ui::PickerView& picker, int row, int component) override;
  ui::View::Ptr viewForRow(ui::PickerView& picker, int row, int component) override;

  void pickerCancelButtonClick();
  void pickerOKButtonClick();
  void sendScore();

  const std::shared_ptr<AchievementMsgViewControllerLayout>& layout() const { return layout_; }
  // The form as shown: the texts of rows 0 to 3 and the three switches.
  const std::string& rowText(int row) const { return rowTexts_[static_cast<size_t>(row)]; }
  bool switchOn(int row) const { return switches_[static_cast<size_t>(row - kZeroRow)]; }
  const std::string& examType() const { return examType_; }
  const std::string& examId() const { return examId_; }
  const std::string& classId() const { return classId_; }
  const std::vector<std::string>& subjectIds() const { return subjectIds_; }
  const std::optional<std::vector<Exam>>& examArray() const { return examArray_; }
  const std::map<std::string, std::vector<Exam>>& examDictionary() const { return examDictionary_; }
  bool isLoading() const { return isLoading_; }
  bool isSending() const { return isSending_; }
  const std::shared_ptr<ui::MultiSelectPicker>& subjectMultiPicker() const { return multiPicker_; }

  static constexpr const char* kTitle = "发成绩";
  static constexpr const char* kBigExam = "大考";
  static constexpr const char* kQuiz = "小测验";
  static constexpr const char* kListPath = "/message/getExamNameClassSubjectListIOS.htm";
  static constexpr const char* kSendPath = "/message/sendScoreIOS.htm";
  static constexpr const char* kSentText = "发送成功";

 private:
  void loadExams();
  void readExams(bool ok, const std::optional<Json>& reply);
  void readSent(bool ok, const std::optional<Json>& reply);
  // Posts the body with "securyKey" over exactly its members in the query.
  void postSigned(const char* path, const Json& body, bool sending);
  void showPicker(int picker);
  void hidePickers();
  void confirmSubjects(const std::vector<size_t>& ticked);
  void setRowText(int row, const std::string& text);
  void keyboardWillShow();
  std::shared_ptr<ui::PickerView> picker(int tag) const;

  std::shared_ptr<AchievementMsgViewControllerLayout> layout_;
  std::shared_ptr<LoginedUser> user_;
  std::map<std::string, std::vector<Exam>> examDictionary_;
  std::map<std::string, std::vector<Clazz>> classDictionary_;
  std::map<std::string, std::vector<Subject>> subjectDictionary_;
  std::optional<std::vector<Exam>> examArray_;
  std::vector<Clazz> classArray_;
  std::vector<Subject> subjectArray_;
  std::string examType_, examId_, classId_;
  std::vector<std::string> subjectIds_;  // of the subjects shown in row 3
  std::array<std::string, 4> rowTexts_;
  std::array<bool, 3> switches_{false, true, false};
  int selectRow_ = kTypeRow;
  bool isLoading_ = false;
  bool isSending_ = false;
  std::shared_ptr<ui::MultiSelectPicker> multiPicker_;
  platform::ObserverToken keyboardObserver_;
};

}  // namespace ql
