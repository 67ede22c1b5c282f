#pragma once
// The form composer "给同事留言" / "发日常表现" / "发班级通知" (and the text homework of the
// send-mode chooser): a table of nine form rows of which the mode shows some, the grade and class
// pickers of a notice, the recipient chooser and template picker pushes with their hand-back, the
// prefill from the last message this account sent of the mode, and the send with its overlay,
// guard and done overlay. After a successful send the form is empty and the choices are cleared,
// so the next message asks for its recipients again. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "messages/compose/Grade.h"
#include "messages/compose/Message.h"
#include "platform/ui/TableView.h"
#include "store/UserItem.h"

namespace ql {

class LoginedUser;
class MessageEditViewControllerLayout;
class TavuMsgCell;

class MessageEditViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  using IdList = std::shared_ptr<std::vector<std::string>>;
  using GradeClasses = std::map<std::string, std::vector<std::string>>;

  // The rows of the form.
  enum Row : int {
    kSubjectRow,
    kGradeRow,
    kClassRow,
    kReceiverRow,
    kSignRow,
    kSaveTemplateRow,
    kSendSelfRow,
    kTemplateRow,
    kContentRow,
    kRowCount
  };
  enum class Mode { Colleague, Remark, Notice, TextHomework, Other };

  MessageEditViewController();
  ~MessageEditViewController() override;

  // Set by the opener before the screen loads: 1/11 colleague message, 1/12 remark, 2 notice,
  // 3 text homework.
  int type = 0;
  int messageType = 0;

  // The hand-back of the template picker and the recipient chooser. The id and name lists are
  // shared with the chooser, which edits them in place.
  void setContent(const std::string& text) { content_ = text; }
  void setReceiverIds(IdList ids) { receiverIds_ = ids ? std::move(ids) : newList(); }
  void setRelReceiverNames(IdList names) {
    relReceiverNames_ = names ? std::move(names) : newList();
  }
  void setReceiverName(const std::string& name) { receiverName_ = name; }
  const std::string& content() const { return content_; }
  const IdList& receiverIds() const { return receiverIds_; }
  const IdList& relReceiverNames() const { return relReceiverNames_; }
  const std::string& receiverName() const { return receiverName_; }

  Mode mode() const;
  // The kind of the message the mode sends (0 for none).
  int32_t kind() const;
  // Rows the mode shows, in order.
  std::vector<int> shownRows() const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "MessageEditViewController"; }

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  // "发送" (the bar button's action).
  void send();

  const std::shared_ptr<MessageEditViewControllerLayout>& layout() const { return layout_; }
  const std::vector<Grade>& gradeArray() const { return gradeArray_; }
  const std::vector<Clazz>& classArray() const { return classArray_; }
  const std::optional<GradeClasses>& gradeId2ClassArray() const { return gradeId2ClassArray_; }
  const std::vector<std::string>& selectedGradeIdArray() const { return selectedGradeIds_; }
  const std::vector<std::string>& selectedClassIdArray() const { return selectedClassIds_; }
  const std::optional<Message>& cacheMsg() const { return cacheMsg_; }
  bool isSending() const { return isSending_; }

  static constexpr const char* kSendingText = "发送中...";
  static constexpr const char* kSentText = "发送成功";
  static constexpr const char* kNoSubjectsText = "尚未维护科目";
  static constexpr double kPickerHeight = 260;
  static constexpr double kMinContentHeight = 50;
  static constexpr double kKeyboardSeconds = 0.3;

 private:
  static IdList newList() { return std::make_shared<std::vector<std::string>>(); }
  std::string cacheKey() const;
  std::shared_ptr<TavuMsgCell> makeRow(int row);
  void buildRows();
  void prefill(int row, TavuMsgCell& cell);
  double contentHeight() const;
  int rowsAboveContent() const;
  void loadReceivers();
  void applyReceivers(bool ok, const std::optional<Json>& reply);
  // The grade (true) or class picker, rebuilt with the chosen entries ticked.
  void buildPicker(bool grades, bool show);
  void choose(bool grades, const std::vector<size_t>& positions);
  void clearChoice(bool grades);
  void pushChooser();
  void pushTemplates();
  Message buildMessage() const;
  void didSend(bool ok, const Message& message);
  void keyboardWillShow(double keyboardTop);
  void keyboardWillHide();
  void observeKeyboard();
  std::string rowText(int row) const;

  std::shared_ptr<MessageEditViewControllerLayout> layout_;
  std::vector<std::shared_ptr<TavuMsgCell>> rows_;
  std::shared_ptr<LoginedUser> user_;
  std::optional<Message> cacheMsg_;
  bool resetTable_ = false;
  bool isSending_ = false;

  std::string content_;
  IdList receiverIds_ = newList();
  IdList relReceiverNames_ = newList();
  std::string receiverName_;

  std::vector<Grade> gradeArray_;
  std::vector<Clazz> classArray_;
  std::optional<GradeClasses> gradeId2ClassArray_;
  // The choice is kept by the ids of exactly the ticked entries (names repeat across grades).
  std::vector<std::string> selectedGradeIds_, selectedGradeNames_;
  std::vector<std::string> selectedClassIds_, selectedClassNames_;
};

}  // namespace ql
