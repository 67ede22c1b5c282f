#pragma once
// The personal-template picker: loads the teacher's templates of the composer's kind once, lets
// a search word (confirmed with the return key) filter them, unfolds a long template in place,
// and hands the chosen text back to the composer's content before returning to it.
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class MessageEditViewController;
class TemplateViewControllerLayout;

class TemplateViewController : public BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate {
 public:
  // 1 remark (and colleague message) templates, 2 notice, 3 homework.
  int type = 0;
  // 11 colleague message, 12 remark, 0 otherwise: the title only.
  int messageType = 0;
  std::weak_ptr<MessageEditViewController> viewController;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "TemplateViewController"; }
  // "同事留言模板", "日常表现模板", "班级通知模板", "家庭作业模板" or "消息模板".
  std::string titleText() const;
  // A template tapped: its text becomes the composer's content, and the stack returns.
  void chooseTemplate(const std::string& text);
  // The unfold button of a row.
  void showFullContent(ui::Control& button);

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  bool textFieldShouldClear(ui::TextField& field) override;

  // The text's height in system 15, wrapped by words within 255 points, at most 1000.
  static double getCellHeight(const std::string& text);

  const std::shared_ptr<TemplateViewControllerLayout>& layout() const { return layout_; }
  const std::vector<std::string>& templateArray() const { return templateArray_; }
  const std::vector<std::string>& resultArray() const { return resultArray_; }
  int cellIndex() const { return cellIndex_; }
  bool isOpenCell() const { return isOpenCell_; }

  static constexpr const char* kFailedText = "获取数据失败";

 private:
  void loadData();
  void refreshTemplateData();
  void unfold(int row);
  void showEmptyLabel();

  std::shared_ptr<TemplateViewControllerLayout> layout_;
  std::vector<std::string> templateArray_;
  std::vector<std::string> resultArray_;
  std::string searchWord_;
  int cellIndex_ = -1;
  bool isOpenCell_ = false;
};

}  // namespace ql
