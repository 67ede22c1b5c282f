#pragma once
// One exam card of the score query: the header picture with the exam's name, the three column
// heads and a white table of subject rows (subject, score, class average) with hairlines between
// them. Its height follows the number of subjects.
#include <memory>
#include <string>
#include <vector>

#include "messages/boxes/ExamScore.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class ExamScoreCell : public ui::TableViewCell {
 public:
  ExamScoreCell();
  // The variable parts: the name and one band per result.
  void initData(const std::vector<ExamScore>& scores, const std::string& examName);

  // The row height: 88 without a result list, else (n + 1) x 28 + 60.
  static double heightFor(const std::vector<ExamScore>* scores);
  std::string className() const override { return "ExamScoreCell"; }

  ui::View::Ptr rootView;
  std::shared_ptr<ui::Label> examNameLabel;
  ui::View::Ptr examScoreView;

  static constexpr double kBand = 28;

 private:
  void initCell();
};

}  // namespace ql
