#pragma once
// The views of a school's class list: the school line and the table of classes (served here; rows
// are built new every time), each with its class code when it has one.
#include <memory>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "store/UserItem.h"
#include "subscription/Student.h"

namespace ql {

class ClassListControllerLayout : public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public std::enable_shared_from_this<ClassListControllerLayout> {
 public:
  ui::View::Ptr m_InitView(const Student& student, const std::vector<Clazz>& classes);

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(classes_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  // The name's word-wrapped height, 15-point, within the whole screen.
  static double nameHeight(const Clazz& clazz);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::Label> schoolLabel;
  std::shared_ptr<ui::TableView> tableView;

 private:
  std::vector<Clazz> classes_;
};

}  // namespace ql
