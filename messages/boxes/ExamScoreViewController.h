#pragma once
// The parent's score query "成绩查询": the child's exams as cards, a page at a time by an exam-id
// cursor, pulled down to start over and up for the next page, for the school year picked from the
// five most recent ones. Nothing is stored. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "messages/boxes/ExamScore.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace ql {

class ExamScoreViewControllerLayout;

class ExamScoreViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::PickerViewDataSource,
                                public ui::PickerViewDelegate {
 public:
  ~ExamScoreViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "ExamScoreViewController"; }

  // One score request: true starts over, false asks for the page after `examId()`.
  void loadExamScore(bool refresh);
  void showYearPicker();
  void hideDatePicker();
  // "确定": the picked school year, then a new first page.
  void getExamScoreByYear();

  // The five school years offered in the year that `now` falls in (device zone), newest first.
  static std::vector<std::string> schoolYears(platform::TimePoint now);

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  bool shouldHighlightRow(ui::TableView&, ui::IndexPath) override { return false; }
  int numberOfRows(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;

  const std::shared_ptr<ExamScoreViewControllerLayout>& layout() const { return layout_; }
  const std::shared_ptr<ui::RefreshControl>& refreshHeaderView() const { return header_; }
  const std::shared_ptr<ui::RefreshControl>& refreshFooterView() const { return footer_; }
  const std::vector<std::string>& yearArray() const { return yearArray_; }
  const std::optional<std::string>& serchYear() const { return serchYear_; }
  const std::optional<std::string>& examId() const { return examId_; }
  const std::vector<std::string>& examArray() const { return examArray_; }
  bool loading() const { return loading_; }

  static constexpr const char* kTitle = "成绩查询";
  static constexpr const char* kPath = "/examScore/checkMoreV2.htm";
  static constexpr const char* kFailedText = "获取失败！";

 private:
  void readScores(bool ok, const std::optional<Json>& reply);
  void finish();
  const std::vector<ExamScore>* scoresOf(const std::string& examId) const;

  std::shared_ptr<ExamScoreViewControllerLayout> layout_;
  std::shared_ptr<ui::RefreshControl> header_, footer_;
  bool loading_ = false;
  std::vector<std::string> yearArray_;
  std::optional<std::string> serchYear_;
  std::optional<std::string> examId_;
  std::vector<std::string> allExamArray_;
  std::vector<std::string> examArray_;
  std::map<std::string, std::string> examDictionary_;
  std::map<std::string, std::vector<ExamScore>> examScoreDictionary_;
};

}  // namespace ql
