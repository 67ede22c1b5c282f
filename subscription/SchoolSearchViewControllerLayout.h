#pragma once
// The views of the school search: the three condition rows (province, city, school name, served
// here), "查询" and the result table (SchoolTableViewLayout). It also keeps its own copy of the
// province, the city and the record: the search reads these, the screen copies them in and out.
#include <memory>
#include <optional>

#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "subscription/FormRowCell.h"
#include "subscription/Region.h"
#include "subscription/Student.h"

namespace ql {

class SchoolSearchViewController;
class SchoolTableViewLayout;

class SchoolSearchViewControllerLayout
    : public ui::TableViewDataSource,
      public ui::TableViewDelegate,
      public ui::TextFieldDelegate,
      public std::enable_shared_from_this<SchoolSearchViewControllerLayout> {
 public:
  ui::View::Ptr m_InitView(const std::shared_ptr<SchoolSearchViewController>& controller,
                           const std::shared_ptr<SchoolTableViewLayout>& schoolTable);

  int numberOfRows(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return FormRowCell::kHeight; }
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  // Shows the province and city as placeholders (before any text is set).
  void showRegions();

  Region province;
  std::optional<Region> city;
  std::shared_ptr<Student> student;

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> conditionTable, schoolTable;
  std::shared_ptr<FormRowCell> provinceCell, cityCell, nameCell;
  std::shared_ptr<ui::Button> searchBtn;

 private:
  std::weak_ptr<SchoolSearchViewController> controller_;
};

}  // namespace ql
