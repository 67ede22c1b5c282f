#pragma once
// The "独家策划" page: the portal's exclusive features (columns of type 1422) of the province
// under a header picture. The stored features come first; the server is asked only when none are
// stored, and what it sends is stored for the next appearance. A tap opens the feature's page.
// Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/ui/TableView.h"
#include "store/ColumnItem.h"

namespace ql {

class Activity1422ViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "独家策划";
  static constexpr const char* kAppPage = "djch";

  // Nothing in the app asks for it: the home page pushes a fresh page each time.
  static std::shared_ptr<Activity1422ViewController> sharedController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "Activity1422ViewController"; }

  void getColumnsListFromServer();

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  // A topic link with "columnId" added: after "&" when it already holds a query, else after "?";
  // the id encoded on its own. A blank id leaves the link as it is.
  static std::string withColumnId(const std::string& link, const std::optional<std::string>& id);

  std::shared_ptr<ui::TableView> activityTableView;
  const std::vector<ColumnItem>& dataList() const { return dataList_; }
  const std::vector<ColumnItem>& dataList4City() const { return dataList4City_; }
  const std::string& regionId() const { return regionId_; }
  // The city table: codes in order ("地市" for the province, then its cities) and their labels.
  const std::vector<std::string>& regionIds() const { return regionIds_; }
  const Json& cityDictionary() const;

 private:
  void initCityCodes();
  void readReply(bool ok, const std::optional<Json>& reply);
  static ColumnItem headerRow();

  std::vector<std::string> types_{"1422"};
  std::vector<ColumnItem> dataList_, dataList4City_;
  std::string regionId_;
  std::vector<std::string> regionIds_;
  std::shared_ptr<Json> cityDictionary_;
};

}  // namespace ql
